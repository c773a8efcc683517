/*
 * Turns failures into return codes and report lines, and gives the commands their way to an
 * archive's members. A command maps the archive name with archiveHostPath, hands the result to
 * openExistingArchive and then sifts the members with memberSelected. Failures of the format layer
 * pass through returnCodeFor or keptMemberCode, and failWith writes the line and hands the code
 * back.
 */
#include "unlha/archiver/ArchiveAccess.h"

#include <sys/stat.h>

#include <cstdio>

#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/archiver/Wildcard.h"
#include "unlha/format/FileIo.h"

namespace ravolk::unlha {

// Returns `code` unchanged, so that a caller can report and leave in one statement. The number is
// padded to four hex digits: 5 is shown as 0x0005.
int failWith(Report& report, int code, const std::string& message) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
  report.add("error " + std::string(hex) + " (" + returnCodeName(code) + "): " + message);
  return code;
}

int returnCodeFor(const FormatError& error, int ioCode) {
  switch (error.kind) {
    case ErrorKind::None: return kOk;
    case ErrorKind::Io: return ioCode;
    case ErrorKind::NoSpace: return kDiskFull;
    // Read-only is an answer only for a caller that was writing; with any other `ioCode` the same
    // error means the file could not be opened.
    case ErrorKind::ReadOnly: return ioCode == kCannotWrite ? kReadOnly : kFileOpen;
    case ErrorKind::NotArchive: return kNotArchive;
    case ErrorKind::Corrupt: return kHeaderBroken;
    case ErrorKind::Crc: return kCrcError;
    case ErrorKind::Unsupported: return kNotSupported;
    case ErrorKind::BadName: return kNameNotCp932;
  }
  return kInternal;
}

FormatError verifyKeptMember(ArchiveReader& reader, const Member& member, bool* checked) {
  *checked = methodIsDecodable(member.method);
  // No error here does not mean the data was checked; the caller has to look at *checked to tell
  // the two apart.
  if (!*checked) return {};
  DiscardSink discard;
  return reader.extract(member, discard).error;
}

int keptMemberCode(const FormatError& error, int ioCode) {
  switch (error.kind) {
    case ErrorKind::Corrupt:
    case ErrorKind::Crc:
    // Differs from returnCodeFor, which gives kCrcError and kNotSupported for the last two kinds.
    case ErrorKind::Unsupported: return kHeaderBroken;
    default: return returnCodeFor(error, ioCode);
  }
}

int archiveHostPath(const CommandOptions& options, std::string& host, Report& report) {
  const std::optional<std::string> mapped = hostPathOf(options.archive);
  if (!mapped || mapped->empty()) {
    return failWith(report, kArchiveOpen, "the archive's drive is unknown: " + options.archive);
  }
  host = *mapped;
  return kOk;
}

int openExistingArchive(const std::string& hostPath, bool mustExist, ExistingArchive& out,
                        Report& report) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) {
    if (!mustExist) return kOk;
    return failWith(report, kArchiveNotFound, "archive not found: " + hostPath);
  }
  if (!S_ISREG(st.st_mode)) {
    return failWith(report, kArchiveOpen, "not a file: " + hostPath);
  }
  FormatError error;
  // Errors come from two places: a failed open fills `error`, while a failed readAll leaves its
  // error in the reader.
  out.reader = ArchiveReader::open(hostPath, &error);
  if (!out.reader) {
    return failWith(report, returnCodeFor(error, kArchiveOpen), hostPath + ": " + error.message);
  }
  out.exists = true;
  if (!out.reader->readAll(out.members)) {
    const FormatError& e = out.reader->error();
    return failWith(report, returnCodeFor(e, kCannotRead), hostPath + ": " + e.message);
  }
  return kOk;
}

bool memberSelected(const std::vector<std::string>& filePatterns, const Member& member) {
  if (filePatterns.empty()) return true;
  const std::string& path = member.path;
  const size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // Taken by value, because the backslashes are rewritten for the comparison. For the member
  // docs/a.txt, the pattern docs\a.txt becomes docs/a.txt and matches the whole path; a.txt has no
  // folder part and matches on the last component.
  for (std::string filePattern : filePatterns) {
    for (char& c : filePattern) {
      if (c == '\\') c = '/';
    }
    const bool hasFolder = filePattern.find('/') != std::string::npos;
    if (wildcardMatch(filePattern, path)) return true;
    if (!hasFolder && wildcardMatch(filePattern, last)) return true;
  }
  return false;
}

}  // namespace ravolk::unlha
