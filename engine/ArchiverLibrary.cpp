#include "engine/ArchiverLibrary.h"

#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace ravolk {

ArchiverLibrary::ArchiverLibrary() : DllOutput(kOutputSize, '\0') {}

void ArchiverLibrary::Dll_Check() { Dll_CheckIn(platform::systemDirectoryHost()); }

void ArchiverLibrary::Dll_CheckIn(const std::string& hostFolder) {
  unbind();
  DllFound = kFalse;
  std::string path = hostFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kUnlhaLibraryFile;

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
  // A file that is there but is no library with all four entries counts as
  // missing: calling half a library would crash the run.
  if (!library_.open(path)) return;
  unlha_ = reinterpret_cast<UnlhaEntry>(library_.symbol(kUnlhaSymbol));
  getRunning_ = reinterpret_cast<UnlhaGetRunningEntry>(library_.symbol(kUnlhaGetRunningSymbol));
  getVersion_ = reinterpret_cast<UnlhaGetVersionEntry>(library_.symbol(kUnlhaGetVersionSymbol));
  setBackGroundMode_ = reinterpret_cast<UnlhaSetBackGroundModeEntry>(
      library_.symbol(kUnlhaSetBackGroundModeSymbol));
  if (!unlha_ || !getRunning_ || !getVersion_ || !setBackGroundMode_) {
    unbind();
    return;
  }
  // Ours alone; a library without it works as before, with no progress.
  setProgress_ = reinterpret_cast<UnlhaSetProgressEntry>(library_.symbol(kUnlhaSetProgressSymbol));
  expectCalls_ = reinterpret_cast<UnlhaExpectCallsEntry>(library_.symbol(kUnlhaExpectCallsSymbol));
  DllFound = kTrue;
  DllVersion = static_cast<int16_t>(UnlhaGetVersion());
  UnlhaSetBackGroundMode(1);
}

void ArchiverLibrary::unbind() {
  unlha_ = nullptr;
  getRunning_ = nullptr;
  getVersion_ = nullptr;
  setBackGroundMode_ = nullptr;
  setProgress_ = nullptr;
  expectCalls_ = nullptr;
  library_.close();
}

int ArchiverLibrary::Unlha(void* hwnd, const std::string& cmdLine) {
  if (!unlha_) return -1;
  // Zeroed so that no text of the previous call remains behind a shorter one.
  DllOutput.assign(kOutputSize, '\0');
  const bool reporting = setProgress_ && hooks_.progress;
  if (reporting) setProgress_(&ArchiverLibrary::progressThunk, this);
  // Captures the arguments by reference, so a runCall hook has to finish the call before it
  // returns.
  const auto call = [&] { return unlha_(hwnd, cmdLine.c_str(), DllOutput.data(), kOutputSize); };
  const int code = hooks_.runCall ? hooks_.runCall(call) : call();
  if (reporting) setProgress_(nullptr, nullptr);
  return code;
}

void ArchiverLibrary::expectCalls(const std::vector<ExpectedLibraryCall>& calls) {
  if (!expectCalls_) return;
  std::vector<const char*> commandLines, folders;
  for (const ExpectedLibraryCall& call : calls) {
    commandLines.push_back(call.commandLine.c_str());
    folders.push_back(call.folder.c_str());
  }
  expectCalls_(commandLines.data(), folders.data(), static_cast<unsigned int>(calls.size()));
}

int ArchiverLibrary::progressThunk(void* context, const char* member, unsigned long long done,
                                   unsigned long long toDo) {
  auto* self = static_cast<ArchiverLibrary*>(context);
  return self->hooks_.progress(member ? member : "", done, toDo) ? 1 : 0;
}

int ArchiverLibrary::UnlhaGetRunning() { return getRunning_ ? getRunning_() : 0; }

unsigned short ArchiverLibrary::UnlhaGetVersion() { return getVersion_ ? getVersion_() : 0; }

int ArchiverLibrary::UnlhaSetBackGroundMode(int flag) {
  return setBackGroundMode_ ? setBackGroundMode_(flag) : 0;
}

std::string ArchiverLibrary::outputText() const {
  // With no NUL in the buffer, find gives npos and the whole buffer is returned.
  return DllOutput.substr(0, DllOutput.find('\0'));
}

}  // namespace ravolk
