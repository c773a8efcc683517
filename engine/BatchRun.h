// The batch run without a window: every folder into the output folder, one
// after the other, until the list ends, a cancel is seen or a folder stops it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/RunLog.h"
#include "engine/basRavolk.h"
#include "platform/UserMessages.h"

namespace ravolk {

struct BatchCallbacks {
  // Polled before each folder with its index (the window scrolls to it and
  // lets pending events run here); true asks the run to stop.
  std::function<bool(std::size_t index)> cancelRequested;
  // Entry `index` was handled; `archived` when its folder became an archive.
  std::function<void(std::size_t index, bool archived)> entryDone;
  // The output drive's free space may have changed (after each folder and
  // when the run stops early).
  std::function<void()> freeSpaceChanged;
  // How each folder's library call runs, and its progress (see
  // LibraryCallHooks); both optional.
  LibraryCallHooks library;
};

enum class BatchStop { None, Cancelled, Stopped };  // Stopped: a folder gave -1

struct BatchResult {
  std::vector<std::string> remaining;  // entries not archived, in list order
  BatchStop stop = BatchStop::None;
  bool aborted() const { return stop != BatchStop::None; }
};

// Empties the log first and ends it with "中断しました" or "全て終了しました".
BatchResult Batch_Run(const std::vector<std::string>& folders, const std::string& outputFolder,
                      basRavolk& module, RunLog& log, UserMessages& messages,
                      const BatchCallbacks& callbacks = {});

}  // namespace ravolk
