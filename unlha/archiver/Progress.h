// Progress of an add or update, for a caller that registered a callback:
// the member whose data is being read, the bytes read so far and the bytes
// to read, at most about ten times a second, never from two threads at
// once. A non-zero answer asks the run to stop: reading stops at once, the
// temporary archive is dropped and the old archive stays as it was.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "unlha/format/ArchiveWriter.h"

namespace ravolk::unlha {

// memberName (UTF-8), bytes done, bytes to do; non-zero asks to stop.
using ProgressFunction = int (*)(void* context, const char* memberName,
                                 unsigned long long bytesDone, unsigned long long bytesToDo);

// The callback for the calls that follow (null: none). Not to be changed
// while a call runs.
void setProgressFunction(ProgressFunction function, void* context);

class Progress {
 public:
  // Null when no callback is registered.
  static std::unique_ptr<Progress> forRegisteredCallback(uint64_t bytesToDo);

  // `bytes` more of `member` were read. False once a stop was asked for.
  bool advance(const std::string& member, uint64_t bytes);
  bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

  static constexpr std::chrono::milliseconds kInterval{100};

 private:
  Progress(ProgressFunction function, void* context, uint64_t bytesToDo)
      : function_(function), context_(context), bytesToDo_(bytesToDo) {}

  ProgressFunction function_;
  void* context_;
  const uint64_t bytesToDo_;
  std::atomic<uint64_t> bytesDone_{0};
  std::atomic<bool> stop_{false};
  std::mutex calling_;
  std::chrono::steady_clock::time_point lastCall_{};
};

// A host file as a member's data, whose first reading counts towards the
// progress and stops with an error once a stop was asked for.
std::unique_ptr<DataOrigin> observedFileOrigin(const std::string& hostPath,
                                               const std::string& memberName, Progress& progress);

}  // namespace ravolk::unlha
