// The program's side of the archiver library: finding it, binding its four
// entries, and its state (DllFound, DllVersion, DllOutput).
#pragma once

#include <cstdint>
#include <string>

#include "platform/SharedLibrary.h"
#include "settings/Settings.h"
#include "unlha/entry/UnlhaEntries.h"

namespace ravolk {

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
  void unbind();
};

}  // namespace ravolk
