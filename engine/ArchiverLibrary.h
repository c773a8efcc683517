// The program's side of the archiver library: finding it, binding its four
// entries, and its state (DllFound, DllVersion, DllOutput).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "settings/Settings.h"
#include "unlha/entry/UnlhaEntries.h"

namespace ravolk {

// What a front end may add to the library's calls during a batch run.
struct LibraryCallHooks {
  // Runs one library call and returns its result; the window runs it on a
  // worker thread and keeps drawing meanwhile. Empty: called directly.
  std::function<int(const std::function<int()>& call)> runCall;
  // Progress of the call, from the library's threads (one at a time): the
  // member being read, bytes done and to do. True asks the library to stop
  // the call now. Used only when the library has the progress entry.
  std::function<bool(const std::string& member, uint64_t done, uint64_t toDo)> progress;
};

// A call of Unlha that a batch run will make: its command line and the
// folder that will be current.
struct ExpectedLibraryCall {
  std::string commandLine;
  std::string folder;
};

class ArchiverLibrary {
 public:
  static constexpr unsigned int kOutputSize = 4096;

  ArchiverLibrary();

  // Looks for libunlha32.so in the system folder (RAVOLK_SYSTEM_DIR or the
  // program's folder). Found and bindable: DllFound := true, DllVersion :=
  // UnlhaGetVersion, UnlhaSetBackGroundMode(1). Missing, not a shared
  // library, or lacking one of the four entries: DllFound := false.
  void Dll_Check();
  // The same for an explicit host folder.
  void Dll_CheckIn(const std::string& hostFolder);

  // Bound entries. Only call them while DllFound is true.
  int Unlha(void* hwnd, const std::string& cmdLine);  // output goes to DllOutput
  int UnlhaGetRunning();
  unsigned short UnlhaGetVersion();
  int UnlhaSetBackGroundMode(int flag);

  // The optional progress entry of ours was found beside the four.
  bool hasProgressEntry() const { return setProgress_ != nullptr; }
  // Tells the library which calls come next, so that it may read their
  // files ahead (our optional entry; without it, nothing happens). An empty
  // list drops whatever was read ahead.
  void expectCalls(const std::vector<ExpectedLibraryCall>& calls);
  void setCallHooks(LibraryCallHooks hooks) { hooks_ = std::move(hooks); }

  // The text the library left in DllOutput, up to its first NUL.
  std::string outputText() const;

  int16_t DllFound = kFalse;
  int16_t DllVersion = 0;
  std::string DllOutput;  // fixed length: kOutputSize bytes

 private:
  platform::SharedLibrary library_;
  UnlhaEntry unlha_ = nullptr;
  UnlhaGetRunningEntry getRunning_ = nullptr;
  UnlhaGetVersionEntry getVersion_ = nullptr;
  UnlhaSetBackGroundModeEntry setBackGroundMode_ = nullptr;
  UnlhaSetProgressEntry setProgress_ = nullptr;  // optional
  UnlhaExpectCallsEntry expectCalls_ = nullptr;  // optional
  LibraryCallHooks hooks_;
  void unbind();
  static int progressThunk(void* context, const char* member, unsigned long long done,
                           unsigned long long toDo);
};

}  // namespace ravolk
