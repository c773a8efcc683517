// Shared steps of the commands: opening an existing archive, mapping the
// format layer's errors to return codes, and choosing members by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/Report.h"
#include "unlha/format/ArchiveReader.h"
#include "unlha/format/FormatError.h"
#include "unlha/format/Member.h"

namespace ravolk::unlha {

struct ExistingArchive {
  bool exists = false;
  std::unique_ptr<ArchiveReader> reader;
  std::vector<Member> members;
};

// Opens the archive and reads all its headers. A missing archive is kOk with
// exists false when `mustExist` is false, kArchiveNotFound otherwise; a file
// that is no archive or is damaged is an error (its members are not used).
int openExistingArchive(const std::string& hostPath, bool mustExist, ExistingArchive& out,
                        Report& report);

// The return code for a format-layer error. `ioCode` is what a plain I/O
// failure means in the caller's context (a read or a write error).
int returnCodeFor(const FormatError& error, int ioCode);

// Whether a member is named by the file patterns (all members when
// there are none). A file pattern with a folder part is matched against
// the whole stored path, one without against the member's last component
// as well.
bool memberSelected(const std::vector<std::string>& filePatterns, const Member& member);

// Decodes a member that is to be carried over into a new archive, checking
// its length and CRC, so that a damaged member is never copied on as if it
// were sound. Safe to call on several threads at once for one reader.
// A member whose method this library cannot decode cannot be checked: it is
// taken as it is and *checked is set to false.
FormatError verifyKeptMember(ArchiveReader& reader, const Member& member, bool* checked);

// The return code for a kept member that failed its check or its copy:
// damage of any kind is a damaged archive; `ioCode` is what a plain I/O
// failure means (reading the old archive or writing the new one).
int keptMemberCode(const FormatError& error, int ioCode);

// Host path of the archive named on the command line, or an error line.
int archiveHostPath(const CommandOptions& options, std::string& host, Report& report);

// Adds the line "<what> failed: <reason> (code 0x....)" and returns `code`.
int failWith(Report& report, int code, const std::string& message);

}  // namespace ravolk::unlha
