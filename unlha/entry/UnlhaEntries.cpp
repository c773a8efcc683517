// The four C entries of libunlha32.so over the archiver's command function.
#include "unlha/entry/UnlhaEntries.h"

#include <atomic>
#include <string>
#include <type_traits>
#include <vector>

#include "unlha/archiver/Archiver.h"
#include "unlha/archiver/LookAhead.h"
#include "unlha/archiver/Progress.h"
#include "unlha/archiver/Report.h"
#include "unlha/archiver/ReturnCode.h"

#define UNLHA_EXPORT extern "C" __attribute__((visibility("default")))

UNLHA_EXPORT int Unlha(void* /*hwnd*/, const char* cmdLine, char* output, unsigned int size) {
  using namespace ravolk::unlha;
  std::string report;
  int code;
  try {
    code = runArchiverCommand(cmdLine ? cmdLine : "", report);
  } catch (...) {
    code = kInternal;  // runArchiverCommand does not throw; this keeps C callers safe regardless
  }
  copyToBuffer(report, output, size);
  return code;
}

UNLHA_EXPORT int UnlhaGetRunning(void) { return ravolk::unlha::archiverRunning() ? 1 : 0; }

UNLHA_EXPORT unsigned short UnlhaGetVersion(void) { return ravolk::unlha::kArchiverVersion; }

// Our library shows no windows, so a background mode changes nothing; the
// flag is kept and the call succeeds.
namespace {
std::atomic<int> backgroundMode{0};
}

UNLHA_EXPORT int UnlhaSetBackGroundMode(int flag) {
  backgroundMode.store(flag ? 1 : 0);
  return 1;
}

UNLHA_EXPORT int UnlhaSetProgress(UnlhaProgressCallback callback, void* context) {
  ravolk::unlha::setProgressFunction(callback, context);
  return 1;
}

UNLHA_EXPORT int UnlhaExpectCalls(const char* const* commandLines, const char* const* folders,
                                  unsigned int count) {
  std::vector<ravolk::unlha::ExpectedCall> calls;
  try {
    for (unsigned int i = 0; i < count; ++i) {
      if (commandLines[i] && folders[i]) calls.push_back({commandLines[i], folders[i]});
    }
    ravolk::unlha::expectCalls(calls);
  } catch (...) {
    // Reading ahead is only a help: when it cannot be set up, nothing is.
    try {
      ravolk::unlha::expectCalls({});
    } catch (...) {
    }
  }
  return 1;
}

// Both sides of the boundary agree on every signature.
static_assert(std::is_same_v<decltype(&Unlha), UnlhaEntry>);
static_assert(std::is_same_v<decltype(&UnlhaGetRunning), UnlhaGetRunningEntry>);
static_assert(std::is_same_v<decltype(&UnlhaGetVersion), UnlhaGetVersionEntry>);
static_assert(std::is_same_v<decltype(&UnlhaSetBackGroundMode), UnlhaSetBackGroundModeEntry>);
static_assert(std::is_same_v<decltype(&UnlhaSetProgress), UnlhaSetProgressEntry>);
static_assert(std::is_same_v<decltype(&UnlhaExpectCalls), UnlhaExpectCallsEntry>);
static_assert(std::is_same_v<UnlhaProgressCallback, ravolk::unlha::ProgressFunction>);
