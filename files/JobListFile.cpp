/*
 * Writes and reads a job as plain lines, the output folder first and the source folders after it.
 * Saving puts every check of the content before the overwrite question, so the user is not asked
 * about a job that cannot be written. Loading fills the caller's content only after the file has
 * been read and found to hold a line.
 */
#include "files/JobListFile.h"

#include "files/TextFile.h"

namespace ravolk {
namespace {

constexpr const char* kOverwriteQuestion = "ﾌｧｲﾙが存在しています。上書きしてよろしいですか。";

bool isBlank(const std::string& line) {
  // Also true for an empty line, where nothing is found either.
  return line.find_first_not_of(" \t") == std::string::npos;
}

// A line break inside a path would split it into two entries on reading.
bool holdsLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

FileResult JobList_Save(const std::string& path, const std::string& outputFolder,
                        const std::vector<std::string>& entries, UserMessages& messages) {
  std::vector<std::string> lines;
  lines.reserve(entries.size() + 1);
  lines.push_back(outputFolder);
  lines.insert(lines.end(), entries.begin(), entries.end());
  for (const std::string& line : lines)
    if (holdsLineBreak(line))
      return FileResult{FileStatus::NotEncodable, "a path holds a line break: " + line};

  std::string bytes;
  // Encodes the whole job in memory, so a character the file cannot hold is found before the file
  // is touched.
  if (FileResult encoded = TextFile_Encode(lines, bytes); !encoded.ok()) return encoded;

  if (TextFile_Exists(path) && !messages.question(kOverwriteQuestion))
    return FileResult{FileStatus::Declined, {}};
  return TextFile_WriteBytes(path, bytes);
}

FileResult JobList_Load(const std::string& path, JobListContent& content) {
  std::vector<std::string> lines;
  FileResult result = TextFile_Read(path, lines);
  if (!result.ok()) return result;
  if (lines.empty()) return FileResult{FileStatus::Empty, path + " holds no line"};

  content.outputFolder = lines.front();
  content.entries.clear();
  for (size_t i = 1; i < lines.size(); ++i)
    if (!isBlank(lines[i])) content.entries.push_back(lines[i]);
  return result;
}

}  // namespace ravolk
