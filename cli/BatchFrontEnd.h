// ravolk-batch without its process setting: reads the settings, finds the
// library, turns the arguments into folders and an output folder, runs the
// batch and maps the outcome to an exit status.
#pragma once

#include <functional>
#include <ostream>

#include "cli/BatchArguments.h"

namespace ravolk {

inline constexpr int kExitAllArchived = 0;
inline constexpr int kExitSomeNotArchived = 1;
inline constexpr int kExitStoppedEarly = 2;
inline constexpr int kExitUsage = 64;

// `out` receives the run log line by line; `err` the messages and notes.
// `cancelRequested` is polled before each folder. With --serve-folders, the
// folders named on the standard input, reported as BatchJobs.h says. `progress`,
// when given (a terminal), shows the folder's progress on one line rewritten
// in place (one folder at a time only, not with --jobs).
int BatchFrontEnd_Run(const BatchArguments& arguments, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& cancelRequested,
                      std::ostream* progress = nullptr);

}  // namespace ravolk
