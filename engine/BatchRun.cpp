/*
 * Takes the folders through Folder_Pack one at a time and keeps a flag per entry until that entry
 * is archived. Folder_Pack's result decides whether the loop goes on, and the flags still set at
 * the end become the remaining list. The log passed in is shared with Folder_Pack, so each
 * folder's lines stand between the clearing and the closing line.
 */
#include "engine/BatchRun.h"

#include "engine/FolderPack.h"

namespace ravolk {

namespace {
constexpr const char* kLogAborted = "中断しました";
constexpr const char* kLogAllDone = "全て終了しました";
}  // namespace

BatchResult Batch_Run(const std::vector<std::string>& folders, const std::string& outputFolder,
                      basRavolk& module, RunLog& log, UserMessages& messages,
                      const BatchCallbacks& callbacks) {
  BatchResult result;
  log.clear();
  // The hooks hold for this run only.
  struct HooksForTheRun {
    ArchiverLibrary& archiver;
    // Runs on every way out, exceptions included, so the module's archiver does not keep this
    // caller's callbacks after the run.
    ~HooksForTheRun() { archiver.setCallHooks({}); }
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
    const int16_t r = Folder_Pack(folders[i], outputFolder, module, log, messages);
    // kPackFailed leaves the flag set and the loop running: a skipped folder is returned together
    // with those never reached.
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
