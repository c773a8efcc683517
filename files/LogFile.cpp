/*
 * Turns the run log into clipboard text or a file on disk. Saving turns away an empty log and an
 * unmapped path first, then encodes, asks about overwriting and writes last, so a No leaves the
 * disk untouched.
 */
#include "files/LogFile.h"

#include "files/TextFile.h"

namespace ravolk {
namespace {

constexpr const char* kOverwriteQuestion = "ファイルが存在しています。上書きしてよろしいですか。";
constexpr const char* kSaveFailed = "セーブできませんでした";

}  // namespace

std::string Log_Text(const std::vector<std::string>& lines) { return Lines_Join(lines); }

FileResult Log_Save(const std::string& path, const std::vector<std::string>& lines,
                    UserMessages& messages) {
  if (lines.empty()) return FileResult{FileStatus::NothingToDo, {}};
  // Tested ahead of the question, because TextFile_Exists() answers false for an unmapped path
  // too.
  if (TextFile_HostPath(path).empty()) {
    messages.message(kSaveFailed);
    return FileResult{FileStatus::WriteFailed, "no drive holds " + path};
  }
  // The log is never read back: what code page 932 cannot hold becomes '?'.
  const std::string bytes = TextFile_EncodeReplacing(lines);
  if (TextFile_Exists(path) && !messages.question(kOverwriteQuestion))
    return FileResult{FileStatus::Declined, {}};
  FileResult result = TextFile_WriteBytes(path, bytes);
  if (!result.ok()) messages.message(kSaveFailed);
  return result;
}

}  // namespace ravolk
