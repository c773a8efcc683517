// A recording stand-in for libunlha32.so, for tests of the program's side.
//
//   FAKE_UNLHA_LOG       file that gets one line per Unlha call:
//                        getcwd() "\x1f" command line
//   FAKE_UNLHA_CODES     return codes per call, "0,0,-1"; missing ones are 0
//   FAKE_UNLHA_RUNNING   what UnlhaGetRunning returns (default 0)
//   FAKE_UNLHA_VERSION   what UnlhaGetVersion returns (default 123)
//   FAKE_UNLHA_BG_LOG    file that gets one line per UnlhaSetBackGroundMode
//                        call: the flag
//   FAKE_UNLHA_OUTPUT    text copied into the output buffer
//   FAKE_UNLHA_EXPECT_LOG  file that gets one line per UnlhaExpectCalls call:
//                        its calls, each folder "\x1e" command line, joined
//                        by "\x1f" (an empty line for none)
//   FAKE_UNLHA_INTERRUPT_AT  call number (from 0) during which the process
//                        gets SIGINT, as from a Ctrl-C while archiving
// For runs of several folders at once, where the call number depends on
// timing, by the text of the command line (an archive's name):
//   FAKE_UNLHA_CODE_FOR  "B.LZH=32773,C.LZH=1": such a call returns its code
//                        at once
//   FAKE_UNLHA_DELAY_MS  every other call takes this long
//   FAKE_UNLHA_INTERRUPT_PARENT_FOR  the call whose command line holds this
//                        sends SIGINT to the parent process (the ravolk-batch
//                        that started the folder's process)
//   FAKE_UNLHA_ABORT_FOR the call whose command line holds this ends its
//                        process with SIGABRT
//
// The call number is the log's line count, so the fake keeps no state of its
// own and behaves the same however often it is loaded.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "unlha/entry/UnlhaEntries.h"

namespace {

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

int countLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  std::string line;
  while (std::getline(in, line)) ++lines;
  return lines;
}

int codeFor(int call) {
  std::stringstream codes(env("FAKE_UNLHA_CODES"));
  std::string item;
  for (int i = 0; std::getline(codes, item, ','); ++i) {
    if (i == call) return item.empty() ? 0 : std::atoi(item.c_str());
  }
  return 0;
}

// The code FAKE_UNLHA_CODE_FOR gives the command line, if any.
bool codeByName(const std::string& cmdLine, int& code) {
  std::stringstream items(env("FAKE_UNLHA_CODE_FOR"));
  std::string item;
  while (std::getline(items, item, ',')) {
    const auto eq = item.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    if (cmdLine.find(item.substr(0, eq)) != std::string::npos) {
      code = std::atoi(item.c_str() + eq + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int Unlha(void* /*hwnd*/, const char* cmdLine,
                                                 char* output, unsigned int size) {
  const std::string log = env("FAKE_UNLHA_LOG");
  int call = 0;
  if (!log.empty()) {
    call = countLines(log);
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd)) std::strcpy(cwd, "?");
    std::ofstream(log, std::ios::app) << cwd << '\x1f' << cmdLine << '\n';
  }
  if (output && size > 0) {
    std::snprintf(output, size, "%s", env("FAKE_UNLHA_OUTPUT").c_str());
  }
  const std::string interruptAt = env("FAKE_UNLHA_INTERRUPT_AT");
  if (!interruptAt.empty() && std::atoi(interruptAt.c_str()) == call) std::raise(SIGINT);
  const std::string interruptParent = env("FAKE_UNLHA_INTERRUPT_PARENT_FOR");
  if (!interruptParent.empty() && std::string(cmdLine).find(interruptParent) != std::string::npos)
    kill(getppid(), SIGINT);
  const std::string abortFor = env("FAKE_UNLHA_ABORT_FOR");
  if (!abortFor.empty() && std::string(cmdLine).find(abortFor) != std::string::npos) std::abort();
  int code = 0;
  if (codeByName(cmdLine, code)) return code;
  if (const int delay = std::atoi(env("FAKE_UNLHA_DELAY_MS", "0").c_str()); delay > 0) usleep(delay * 1000);
  return codeFor(call);
}

#ifndef FAKE_UNLHA_PARTIAL
__attribute__((visibility("default"))) int UnlhaGetRunning(void) {
  return std::atoi(env("FAKE_UNLHA_RUNNING", "0").c_str());
}

__attribute__((visibility("default"))) unsigned short UnlhaGetVersion(void) {
  return static_cast<unsigned short>(std::atoi(env("FAKE_UNLHA_VERSION", "123").c_str()));
}

__attribute__((visibility("default"))) int UnlhaSetBackGroundMode(int flag) {
  const std::string log = env("FAKE_UNLHA_BG_LOG");
  if (!log.empty()) std::ofstream(log, std::ios::app) << flag << '\n';
  return 1;
}
#endif
}

#ifndef FAKE_UNLHA_PARTIAL
extern "C" __attribute__((visibility("default"))) int UnlhaExpectCalls(const char* const* commandLines,
                                                            const char* const* folders,
                                                            unsigned int count) {
  const std::string log = env("FAKE_UNLHA_EXPECT_LOG");
  if (log.empty()) return 1;
  std::string line;
  for (unsigned int i = 0; i < count; ++i) {
    if (i > 0) line += '\x1f';
    line += std::string(folders[i]) + '\x1e' + commandLines[i];
  }
  std::ofstream(log, std::ios::app) << line << '\n';
  return 1;
}
#endif

// The signatures must be those the program binds.
[[maybe_unused]] static UnlhaEntry checkUnlha = &Unlha;
#ifndef FAKE_UNLHA_PARTIAL
[[maybe_unused]] static UnlhaGetRunningEntry checkRunning = &UnlhaGetRunning;
[[maybe_unused]] static UnlhaGetVersionEntry checkVersion = &UnlhaGetVersion;
[[maybe_unused]] static UnlhaSetBackGroundModeEntry checkBackground = &UnlhaSetBackGroundMode;
[[maybe_unused]] static UnlhaExpectCallsEntry checkExpect = &UnlhaExpectCalls;
#endif
