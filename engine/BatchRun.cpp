#include "engine/BatchRun.h"

#include "engine/FolderPack.h"

namespace ravolk {

namespace {
constexpr const char* kLogAborted = "中断しました";
constexpr const char* kLogAllDone = "全て終了しました";

// Folders whose files the library may read ahead while the current one is
// archived (besides the current one).
constexpr std::size_t kFoldersAhead = 3;

// The library's calls for folder `first` and the few after it.
std::vector<ExpectedLibraryCall> callsFrom(const std::vector<std::string>& folders, std::size_t first,
                                           const std::string& outputFolder, const Settings& settings) {
  std::vector<ExpectedLibraryCall> calls;
  for (std::size_t i = first; i < folders.size() && i <= first + kFoldersAhead; ++i) {
    calls.push_back({PackCommand_Build(folders[i], outputFolder, settings), folders[i]});
  }
  return calls;
}
}  // namespace

BatchResult Batch_Run(const std::vector<std::string>& folders, const std::string& outputFolder,
                      basRavolk& module, RunLog& log, UserMessages& messages,
                      const BatchCallbacks& callbacks) {
  BatchResult result;
  log.clear();
  // The hooks hold for this run only.
  // Nothing read ahead outlives the run either.
  struct HooksForTheRun {
    ArchiverLibrary& archiver;
    ~HooksForTheRun() {
      archiver.setCallHooks({});
      if (archiver.DllFound == kTrue) archiver.expectCalls({});
    }
  } hooks{module.Archiver};
  module.Archiver.setCallHooks(callbacks.library);
  std::vector<bool> pending(folders.size(), true);
  auto freeSpaceChanged = [&] {
    if (callbacks.freeSpaceChanged) callbacks.freeSpaceChanged();
  };

  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (callbacks.cancelRequested && callbacks.cancelRequested(i)) {
      result.stop = BatchStop::Cancelled;
      freeSpaceChanged();
      break;
    }
    if (module.Archiver.DllFound == kTrue)
      module.Archiver.expectCalls(callsFrom(folders, i, outputFolder, module.Settings));
    const int16_t r = Folder_Pack(folders[i], outputFolder, module, log, messages);
    if (r == kPackDone) pending[i] = false;
    if (callbacks.entryDone) callbacks.entryDone(i, r == kPackDone);
    if (r == kPackStop) {
      result.stop = BatchStop::Stopped;
      freeSpaceChanged();
      break;
    }
    freeSpaceChanged();
  }

  log.Log_Add(result.aborted() ? kLogAborted : kLogAllDone);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (pending[i]) result.remaining.push_back(folders[i]);
  }
  return result;
}

}  // namespace ravolk
