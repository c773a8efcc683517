// The program's sixteen settings, one field per settings key, named as the key.
// Booleans are 16-bit values: -1 true, 0 false.
#pragma once

#include <cstdint>
#include <string>

namespace ravolk {

inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

struct Settings {
  std::string IN_DIR;          // default source folder
  std::string OUT_DIR;         // default output folder
  std::string TMP_DIR;         // work folder handed to the archiver library
  int16_t Dir_In_Yuko = kTrue;   // source pane opens at IN_DIR (else OldDir_In)
  int16_t Dir_Out_Yuko = kTrue;  // output pane opens at OUT_DIR (else OldDir_Out)
  std::string OldDir_In;       // source pane's folder at the last close
  std::string OldDir_Out;      // output pane's folder at the last close
  int16_t UCase = kTrue;       // archive names in upper case
  std::string Lzh_Option = "u -+";  // command word and leading archiver switches
  std::string Font_Name = "ＭＳ 明朝";
  int16_t Font_Size = 10;
  int16_t Font_Bold = kFalse;
  int16_t Font_Italic = kFalse;
  int16_t SubDir = 1;  // 1: sub-folders are archived too
  int16_t Hiddn = 0;   // 1: hidden and system files too
  int16_t Jibun = 0;   // 1: the file specification carries the folder's full path
};

}  // namespace ravolk
