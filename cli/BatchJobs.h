// The batch run with several folders at once (ravolk-batch --jobs N).
//
// Each folder is archived by a child process of the program in its
// --one-folder form: a folder's run changes the process's current folder and
// the archiver library runs one call at a time, so folders cannot share a
// process. The children's log lines and messages are passed on folder by
// folder in the list's order, so the log reads as a run of one job would.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/BatchRun.h"
#include "engine/RunLog.h"

namespace ravolk {

// Exit statuses of a --one-folder child.
inline constexpr int kOneFolderArchived = 0;
inline constexpr int kOneFolderFailed = 1;
inline constexpr int kOneFolderStop = 2;  // no room or read-only: stop the run

struct BatchJobsSetup {
  std::string program;  // the ravolk-batch to start for each folder
  std::string outputFolder;
  // Host folder the children start in: where the run started, so that the
  // settings' defaults (the temporary folder) come out as they did for us.
  std::string workingFolder;
  unsigned jobs = 2;
  // Compression threads for each child when UNLHA_THREADS is not set: the
  // cores shared among the jobs.
  unsigned threadsPerJob = 1;
};

// Like Batch_Run: empties the log and ends it with "中断しました" or
// "全て終了しました". A cancel or a folder that stops the run starts no new
// folder; the folders already started are finished and logged. Each child's
// messages go to `err` after its folder's turn comes.
BatchResult BatchJobs_Run(const std::vector<std::string>& folders, const BatchJobsSetup& setup,
                          RunLog& log, std::ostream& err,
                          const std::function<bool()>& cancelRequested);

// Passes SIGINT on to the running children (async-signal-safe: for a
// second Ctrl-C, which ends the whole program at once).
void BatchJobs_InterruptChildren();

}  // namespace ravolk
