// Run-log export: the log text (for the clipboard) and the log file.
#pragma once

#include <string>
#include <vector>

#include "files/FileResult.h"
#include "platform/UserMessages.h"

namespace ravolk {

// Each line followed by CR LF, the last one too; empty for an empty log.
std::string Log_Text(const std::vector<std::string>& lines);

// Saves the log in code page 932, each character it cannot hold written as
// '?'. An empty log writes nothing and asks
// nothing (NothingToDo). An existing file brings the question
// "ファイルが存在しています。上書きしてよろしいですか。" (No: Declined). Any
// failure shows "セーブできませんでした"; an existing file stays as it was.
FileResult Log_Save(const std::string& path, const std::vector<std::string>& lines,
                    UserMessages& messages);

}  // namespace ravolk
