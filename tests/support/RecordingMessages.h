// UserMessages for tests: answers questions as told and records every text.
#pragma once

#include <string>
#include <vector>

#include "platform/UserMessages.h"

namespace ravolk::test {

class RecordingMessages : public UserMessages {
 public:
  explicit RecordingMessages(bool answer = true) : answer_(answer) {}
  void message(const std::string& text) override { messages.push_back(text); }
  bool question(const std::string& text) override {
    questions.push_back(text);
    return answer_;
  }

  std::vector<std::string> messages;
  std::vector<std::string> questions;

 private:
  bool answer_;
};

}  // namespace ravolk::test
