// The batch run with several folders at once (ravolk-batch --jobs N).
//
// The folders are archived by child processes of the program in their
// --serve-folders form: a folder's run changes the process's current folder
// and the archiver library runs one call at a time, so folders running at
// once cannot share a process. Each child takes one folder after another
// (starting a process per folder would cost as much as a small folder), and
// the children's log lines and messages are passed on folder by folder in
// the list's order, so the log reads as a run of one job would.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/BatchRun.h"
#include "engine/RunLog.h"

namespace ravolk {

// A folder's outcome, as a child reports it.
inline constexpr int kOneFolderArchived = 0;
inline constexpr int kOneFolderFailed = 1;
inline constexpr int kOneFolderStop = 2;  // no room or read-only: stop the run

struct BatchJobsSetup {
  std::string program;  // the ravolk-batch to start as a child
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

// The child's side: reads folder names (each ended by a NUL byte) from the
// standard input until it ends, archives each with `packOne`, which writes
// the folder's log lines to `out` and messages to `err` and returns one of
// the outcomes above, and sends all of it to the standard output for the
// parent. Returns the process's exit status.
int BatchJobs_ServeFolders(
    const std::function<int(const std::string& folder, std::ostream& out, std::ostream& err)>& packOne);

}  // namespace ravolk
