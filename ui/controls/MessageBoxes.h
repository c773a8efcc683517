// The program's message boxes: the title "Ravolk for Win32", no icon, an OK
// button for a message and Yes / No for a question.
#pragma once

#include <QString>

#include "platform/UserMessages.h"

class QWidget;

namespace ravolk::ui {

inline const char* const kProgramTitle = "Ravolk for Win32";

void showMessage(QWidget* parent, const QString& text);
bool askYesNo(QWidget* parent, const QString& text);  // true for Yes

// The engine's and the files layer's way to speak to the user, in boxes
// owned by `parent`.
class WindowMessages : public UserMessages {
 public:
  explicit WindowMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void message(const std::string& text) override;
  bool question(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace ravolk::ui
