#include "engine/FolderPack.h"

#include <cctype>

#include "engine/PathUtils.h"
#include "platform/DriveMap.h"
#include "platform/Utf8.h"

namespace ravolk {

namespace {

// Texts shown to the user and written to the run log (UTF-8).
constexpr const char* kOutputInsideSource = "圧縮ﾌｫﾙﾀﾞが圧縮ﾌｧｲﾙﾌｫﾙﾀﾞを含んでいます。";
constexpr const char* kTemporaryInsideSource = "圧縮ﾌｫﾙﾀﾞがﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞを含んでいます。";
constexpr const char* kFolderMissing = "このﾌｫﾙﾀﾟは現在存在していません。";
constexpr const char* kLibraryBusy = "現在UNLHA32.DLLは使用中です";
constexpr const char* kQuoteInName =
    "ﾌｫﾙﾀﾞ名に \" が含まれているため圧縮できません。";
constexpr const char* kNoRoom = "解凍ファイルを格納する空きが足りません";
constexpr const char* kReadOnly = "解凍ファイル格納先はリードオンリーです";
constexpr const char* kLogRefused = "　圧縮しません";
constexpr const char* kLogPacking = "　圧縮中です";
constexpr const char* kLogFailed = "　圧縮できませんでした";
constexpr const char* kLogDone = "　圧縮正常終了しました";

constexpr const char* kFileSpec = "*.*.*.*.*.*.*.*.*.*";
constexpr const char* kExcludeList = "-jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS";

// `folder` is `source` or lies in it. With `belowToo` false only equality
// counts. Whole components: C:\DATA2 is not in C:\DATA.
bool liesIn(const std::string& folder, const std::string& source, bool belowToo) {
  if (!belowToo) return platform::equalsIgnoringCase(folder, source);
  // The folder's first n characters, n being the source's length in characters.
  const std::u32string f = platform::decodeUtf8(folder);
  const std::size_t n = platform::decodeUtf8(source).size();
  if (f.size() < n) return false;
  if (!platform::equalsIgnoringCase(platform::encodeUtf8(std::u32string_view(f).substr(0, n)), source)) {
    return false;
  }
  return f.size() == n || (!source.empty() && source.back() == '\\') || f[n] == U'\\';
}

// Makes `path` its drive's current folder and then that drive current, so
// that the drive change enters `path` and never the folder the drive was at
// before (which may have vanished since). Both changes are tried; false when
// either failed.
bool enterFolder(const std::string& path) {
  auto& drives = platform::DriveMap::instance();
  const bool folderChanged = drives.changeDirectory(path);
  bool driveChanged = false;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    driveChanged =
        drives.changeDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
  }
  return folderChanged && driveChanged;
}

}  // namespace

bool Folder_Check(const std::string& source, const std::string& output,
                  const std::string& temporary, const Settings& settings,
                  UserMessages& messages) {
  const bool belowToo = settings.SubDir == 1;
  if (liesIn(output, source, belowToo)) {
    messages.message(kOutputInsideSource);
    return false;
  }
  if (liesIn(temporary, source, belowToo)) {
    messages.message(kTemporaryInsideSource);
    return false;
  }
  if (!enterFolder(source)) {
    messages.message(kFolderMissing);
    return false;
  }
  return true;
}

int16_t Result_Check(int32_t code, RunLog& log) {
  switch (code) {
    case unlha::kOk:
      return kPackDone;
    case unlha::kDiskFull:
      log.Log_Add(kNoRoom);
      return kPackStop;
    case unlha::kReadOnly:
      log.Log_Add(kReadOnly);
      return kPackStop;
    default:
      return kPackFailed;
  }
}

std::string Archive_Path(const std::string& source, const std::string& output,
                         const Settings& settings) {
  std::string path = output;
  if (path.empty() || path.back() != '\\') path += '\\';
  const std::string base = Path_Name(source);
  path += settings.UCase == kTrue ? Name_UCase(base) : base;
  return path + ".LZH";
}

std::string PackCommand_Build(const std::string& source, const std::string& output,
                              const Settings& settings) {
  const bool subDir = settings.SubDir != 0;
  const bool hidden = settings.Hiddn != 0;
  const char* directorySwitch = subDir ? (hidden ? " -xra " : " -xr ") : (hidden ? " -xa" : " -x");
  const std::string fileSpec =
      settings.Jibun != 0 ? source + "\\" + kFileSpec : std::string(kFileSpec);

  std::string line = settings.Lzh_Option + directorySwitch;
  line += " \"";
  line += "-w" + settings.TMP_DIR;
  line += "\" ";
  line += " ";
  line += kExcludeList;
  line += " ";
  line += "\"";
  line += Archive_Path(source, output, settings);
  line += "\" \"";
  line += fileSpec;
  line += "\"";
  return line;
}

int16_t Folder_Pack(const std::string& source, const std::string& output, basRavolk& module,
                    RunLog& log, UserMessages& messages) {
  const Settings& settings = module.Settings;
  ArchiverLibrary& archiver = module.Archiver;
  const std::string displayName = Path_Short(source);

  if (!Folder_Check(source, output, settings.TMP_DIR, settings, messages)) {
    log.Log_Add(kLogRefused);
    return kPackFailed;
  }

  int32_t code = -1;  // -1: the library was not called
  if (Path_Name(source).empty() || archiver.DllFound != kTrue) {
    // A drive root has no name to give the archive; a missing library cannot
    // be asked.
  } else if (source.find('"') != std::string::npos || output.find('"') != std::string::npos ||
             settings.TMP_DIR.find('"') != std::string::npos) {
    // The library's command line has no way to quote a quotation mark: such
    // a name would split into other arguments and switches.
    messages.message(kQuoteInName);
  } else {
    auto& drives = platform::DriveMap::instance();
    const std::string remembered = drives.currentDirectory();
    if (!enterFolder(source)) {
      // The folder vanished since the check: the relative wildcard would
      // then name another folder's files, so the library is not asked.
      messages.message(kFolderMissing);
    } else {
      log.Log_Add("[ " + displayName + " ]");
      log.Log_Add(kLogPacking);
      const std::string command = PackCommand_Build(source, output, settings);
      if (archiver.UnlhaGetRunning() != 0) {
        messages.message(kLibraryBusy);
        code = unlha::kAlreadyRunning;
      } else {
        code = archiver.Unlha(nullptr, command);
      }
      enterFolder(remembered);  // a failure here changes nothing of the result
    }
  }

  const int16_t result = Result_Check(code, log);
  if (result != kPackDone) {
    log.Log_Add(kLogFailed);
    return result;
  }
  log.Log_Add(kLogDone);
  return kPackDone;
}

}  // namespace ravolk
