/*
 * Carries one batch from parsed arguments to an exit status. BatchFrontEnd_Run loads the settings,
 * turns the tokens into folders and settles the output folder; then it either packs the folders in
 * this process through Batch_Run or shares them among child processes through BatchJobs_Run. A
 * child started with --serve-folders leaves by an early branch and packs the folders it is sent.
 * Log lines and messages go to separate streams through two small adapters.
 */
#include "cli/BatchFrontEnd.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "cli/BatchJobs.h"
#include "cli/ProgressLine.h"
#include "engine/BatchRun.h"
#include "engine/FolderPack.h"
#include "engine/PathUtils.h"
#include "engine/RunLog.h"
#include "engine/basRavolk.h"
#include "files/JobListFile.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"

namespace ravolk {
namespace {

// Holds only a reference, so the stream must outlive it. Each message is flushed at once by
// std::endl.
class StreamMessages : public UserMessages {
 public:
  explicit StreamMessages(std::ostream& err) : err_(err) {}
  void message(const std::string& text) override { err_ << text << std::endl; }
  // Nothing in a batch run asks; were it to, a run without a terminal must
  // not wait for an answer, so the answer is No.
  bool question(const std::string& text) override {
    err_ << text << " -> No" << std::endl;
    return false;
  }

 private:
  std::ostream& err_;
};

// Passes each log line to the stream as it is added and flushes it, so a reader at the end of a
// pipe sees the run advance.
class StreamLog : public RunLogListener {
 public:
  explicit StreamLog(std::ostream& out) : out_(out) {}
  void lineAdded(const std::string& line) override { out_ << line << std::endl; }

 private:
  std::ostream& out_;
};

// The folder as the file system stores it, when it is an existing folder.
std::optional<std::string> existingFolder(const std::string& path) {
  const std::string folder = Path_Long(platform::DriveMap::instance().normalize(path));
  if (folder.empty() || !platform::isDirectory(folder)) return std::nullopt;
  return folder;
}

// The folder the window's output pane opens at, falling back to the current
// folder as the window does.
std::string startupOutputFolder(const Settings& settings) {
  // Any value other than kFalse selects OUT_DIR; otherwise the last used folder is taken.
  const std::string& wanted = settings.Dir_Out_Yuko != kFalse ? settings.OUT_DIR
                                                               : settings.OldDir_Out;
  if (auto folder = existingFolder(wanted)) return *folder;
  return platform::DriveMap::instance().currentDirectory();
}

// Gives an empty string when getcwd fails, for example when the path does not fit the buffer.
std::string hostWorkingFolder() {
  char path[4096];
  return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

// This program's own file, for the children of --jobs.
std::string ownProgram() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length; a
  // failure returns -1 and gives an empty string.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// A child of --jobs: the folders its parent sends, as the parent resolved
// them, one after another.
int serveFolders(const BatchArguments& arguments, basRavolk& module, std::ostream& err) {
  // The callback below dereferences outFolder without a test, so a missing one has to be refused
  // here.
  if (!arguments.tokens.empty() || !arguments.outFolder) {
    err << "ravolk-batch: --serve-folders needs --out and no folder" << std::endl;
    return kExitUsage;
  }
  module.Archiver.Dll_Check();
  return BatchJobs_ServeFolders([&](const std::string& folder, std::ostream& out, std::ostream& messagesOut) {
    StreamMessages messages(messagesOut);
    StreamLog logLines(out);
    // Each folder gets its own log, so its lines reach only its own stream. Being declared after
    // its listener, the log is destroyed before it.
    RunLog log;
    log.setListener(&logLines);
    switch (Folder_Pack(folder, *arguments.outFolder, module, log, messages)) {
      case kPackDone: return kOneFolderArchived;
      case kPackStop: return kOneFolderStop;
      default: return kOneFolderFailed;
    }
  });
}

}  // namespace

int BatchFrontEnd_Run(const BatchArguments& arguments, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& cancelRequested, std::ostream* progress) {
  basRavolk module;
  const std::string startFolder = hostWorkingFolder();  // the arguments may change it
  auto& drives = platform::DriveMap::instance();
  platform::IniSettingsStore store;
  // A child stays silent about unreadable settings, because the parent has gone through this same
  // step and reported them.
  if (const std::string problem = Setting_Load(store, module.Settings, drives.currentDirectory());
      !problem.empty() && !arguments.serveFolders) {
    err << "ravolk-batch: the settings file cannot be read as text (" << problem
        << "); using the default settings and leaving the file as it is" << std::endl;
  }
  // This has to follow Setting_Load, since the child packs with the settings held in module.
  if (arguments.serveFolders) return serveFolders(arguments, module, err);

  // Arguments one by one, by the rules of the program's own command line.
  std::vector<std::string> folders;
  std::optional<JobListContent> job;
  for (const std::string& token : arguments.tokens) {
    const TokenOutcome outcome = Command_Token(token, folders, module.JobFileName);
    if (outcome == TokenOutcome::PassedOver) {
      err << "ravolk-batch: passed over (not an existing folder or .RVK file given by its "
             "full path): "
          << token << std::endl;
    } else if (outcome == TokenOutcome::JobFileFound) {
      JobListContent content;
      const FileResult loaded = JobList_Load(module.JobFileName, content);
      if (!loaded.ok()) {
        err << "ravolk-batch: cannot read the job-list file " << module.JobFileName
            << (loaded.reason.empty() ? "" : ": " + loaded.reason) << std::endl;
        return kExitUsage;
      }
      job = std::move(content);
      // The assignment drops folders named earlier: for C:\A JOB.RVK C:\B, only the entries of
      // JOB.RVK remain, and the break leaves C:\B unread.
      folders = job->entries;
      break;
    }
  }

  std::string outputFolder;
  // --out wins over the job file's folder. A folder named in either way must exist; only when
  // neither is given does the search fall back to the settings and the current folder.
  if (arguments.outFolder || job) {
    const std::string& wanted = arguments.outFolder ? *arguments.outFolder : job->outputFolder;
    const auto folder = existingFolder(wanted);
    if (!folder) {
      err << "ravolk-batch: the output folder does not exist: " << wanted << std::endl;
      return kExitUsage;
    }
    outputFolder = *folder;
  } else {
    outputFolder = startupOutputFolder(module.Settings);
  }

  if (folders.empty()) {
    err << "ravolk-batch: no folder to archive (see --help)" << std::endl;
    return kExitUsage;
  }

  module.Archiver.Dll_Check();
  // A missing library is only reported here; the run goes on and its result decides the exit
  // status.
  if (module.Archiver.DllFound != kTrue) {
    err << "ravolk-batch: no usable " << kUnlhaLibraryFile << " in "
        << platform::systemDirectoryHost() << std::endl;
  }

  StreamMessages messages(err);
  StreamLog logLines(out);
  RunLog log;
  log.setListener(&logLines);
  BatchResult result;
  // A single folder is packed in this process even when --jobs asks for more.
  if (arguments.jobs > 1 && folders.size() > 1) {
    BatchJobsSetup setup;
    setup.program = ownProgram();
    setup.outputFolder = outputFolder;
    setup.workingFolder = startFolder;
    setup.jobs = arguments.jobs;
    // hardware_concurrency may return 0 when the count is unknown; raising it to 1 avoids a
    // division by zero below.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Shares the cores among the jobs: 8 cores and 3 jobs give 2 threads each, 8 cores and 16 jobs
    // give 1.
    setup.threadsPerJob = std::max(1u, cores / std::min<unsigned>(arguments.jobs, cores));
    result = BatchJobs_Run(folders, setup, log, err, cancelRequested);
  } else {
    BatchCallbacks callbacks;
    // An empty std::function would throw when called, so it is tested first.
    callbacks.cancelRequested = [&](std::size_t) { return cancelRequested && cancelRequested(); };
    // Declared outside the if because the callbacks capture it by reference and are still used
    // during Batch_Run.
    std::optional<ProgressLine> progressLine;
    if (progress) {
      progressLine.emplace(*progress);
      // The line is blanked as soon as the call returns, before the folder's
      // result reaches the log.
      callbacks.library.runCall = [&](const std::function<int()>& call) {
        const int code = call();
        progressLine->clear();
        return code;
      };
      callbacks.library.progress = [&](const std::string& member, uint64_t done, uint64_t toDo) {
        progressLine->show(member, done, toDo);
        return false;
      };
    }
    result = Batch_Run(folders, outputFolder, module, log, messages, callbacks);
  }

  for (const std::string& folder : result.remaining) {
    err << "ravolk-batch: not archived: " << folder << std::endl;
  }
  // Tested before remaining, so a stopped run that left folders behind reports the early stop and
  // not merely some folders missing.
  if (result.aborted()) return kExitStoppedEarly;
  return result.remaining.empty() ? kExitAllArchived : kExitSomeNotArchived;
}

}  // namespace ravolk
