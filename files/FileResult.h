// Outcome of writing or reading one of the program's text files.
#pragma once

#include <string>

namespace ravolk {

enum class FileStatus {
  Done,          // written, or read
  NothingToDo,   // empty log: nothing written, nothing asked
  Declined,      // the user answered No to the overwrite question
  NotEncodable,  // a text the file cannot hold: a character code page 932
                 // lacks, or a line break inside a job-list path
  WriteFailed,   // could not create, write or replace the file
  OpenFailed,    // could not open or read the file
  NotDecodable,  // the file's bytes are not code page 932 text
  Empty,         // the file holds no line at all
};

struct FileResult {
  FileStatus status = FileStatus::Done;
  std::string reason;  // what went wrong, for callers that want to say more
  bool ok() const { return status == FileStatus::Done; }
};

}  // namespace ravolk
