// The one way the layers below the window (the engine, the files layer, the
// start-up steps) speak to the user.
//
// The window shows message boxes with the program's title; the command line
// writes to stderr; tests record the texts. Texts are UTF-8.
#pragma once

#include <string>

namespace ravolk {

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // A message box with an OK button only and no icon.
  virtual void message(const std::string& text) = 0;
  // A message box with the buttons Yes and No; true for Yes.
  virtual bool question(const std::string& text) = 0;
};

}  // namespace ravolk
