// Shared pieces of the engine tests: recorded messages, environment
// variables restored at the end, and the recording fake archiver library.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserMessages.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

namespace ravolk::test {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    set(value);
  }
  ~ScopedEnv() { set(saved_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> saved_;
};

// The fake library's settings for one test; its calls are read back from
// the log it writes.
class FakeLibrary {
 public:
  struct Call {
    std::string cwd;
    std::string command;
  };

  explicit FakeLibrary(const std::string& systemDir = FAKE_SYSTEM_DIR)
      : system_("RAVOLK_SYSTEM_DIR", systemDir),
        log_("FAKE_UNLHA_LOG", scratch_.file("calls.log")),
        backgroundLog_("FAKE_UNLHA_BG_LOG", scratch_.file("background.log")),
        expectLog_("FAKE_UNLHA_EXPECT_LOG", scratch_.file("expect.log")),
        codes_("FAKE_UNLHA_CODES", std::nullopt),
        running_("FAKE_UNLHA_RUNNING", std::nullopt),
        version_("FAKE_UNLHA_VERSION", std::nullopt),
        output_("FAKE_UNLHA_OUTPUT", std::nullopt),
        interrupt_("FAKE_UNLHA_INTERRUPT_AT", std::nullopt) {}

  void setCodes(const std::string& codes) { ::setenv("FAKE_UNLHA_CODES", codes.c_str(), 1); }
  void setRunning(int value) {
    ::setenv("FAKE_UNLHA_RUNNING", std::to_string(value).c_str(), 1);
  }

  std::vector<Call> calls() const {
    std::vector<Call> calls;
    std::ifstream in(scratch_.file("calls.log"));
    for (std::string line; std::getline(in, line);) {
      const auto separator = line.find('\x1f');
      calls.push_back({line.substr(0, separator), line.substr(separator + 1)});
    }
    return calls;
  }
  std::string backgroundLog() const { return readFileOrEmpty(scratch_.file("background.log")); }

  // The lists of calls the program said were coming, one per announcement.
  struct Expected {
    std::string folder;
    std::string command;
  };
  std::vector<std::vector<Expected>> expectations() const {
    std::vector<std::vector<Expected>> lists;
    std::ifstream in(scratch_.file("expect.log"));
    for (std::string line; std::getline(in, line);) {
      std::vector<Expected> list;
      std::size_t start = 0;
      while (start < line.size()) {
        std::size_t end = line.find('\x1f', start);
        if (end == std::string::npos) end = line.size();
        const std::string entry = line.substr(start, end - start);
        const auto separator = entry.find('\x1e');
        list.push_back({entry.substr(0, separator), entry.substr(separator + 1)});
        start = end + 1;
      }
      lists.push_back(std::move(list));
    }
    return lists;
  }

 private:
  static std::string readFileOrEmpty(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir scratch_;
  ScopedEnv system_, log_, backgroundLog_, expectLog_, codes_, running_, version_, output_, interrupt_;
};

}  // namespace ravolk::test
