// The job-list file (".RVK"): line 1 the output folder, then one source
// folder per line, in code page 932 with CR LF after every line. No header,
// no quoting: a comma or a blank is an ordinary character.
#pragma once

#include <string>
#include <vector>

#include "files/FileResult.h"
#include "platform/UserMessages.h"

namespace ravolk {

struct JobListContent {
  std::string outputFolder;
  std::vector<std::string> entries;
};

// Asks "ﾌｧｲﾙが存在しています。上書きしてよろしいですか。" when the file exists
// (any answer but Yes writes nothing: Declined), then writes the job. A path
// the file cannot hold fails first, before the question (NotEncodable). Shows
// no message on failure; an existing file stays as it was.
FileResult JobList_Save(const std::string& path, const std::string& outputFolder,
                        const std::vector<std::string>& entries, UserMessages& messages);

// Reads a job file. Empty when the file holds no line (content untouched).
// Blank lines after line 1 are skipped: an entry is always a folder path.
// The entries are not checked for existence or duplicates; there is no limit.
FileResult JobList_Load(const std::string& path, JobListContent& content);

}  // namespace ravolk
