// l/v and t: read an archive without changing anything. v also shows the
// members' comments.
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/FileIo.h"

namespace ravolk::unlha {
namespace {

// The method text kept with the member wins; the name derived from the method value is used only
// when that text is empty.
std::string methodText(const Member& m) {
  return m.methodIdText.empty() ? std::string(methodId(m.method)) : m.methodIdText;
}

std::string listLine(const Member& m) {
  // Stays an empty string when the time cannot be converted, so the line is still printed without
  // a date.
  char when[32] = "";
  const time_t t = static_cast<time_t>(m.mtime);
  struct tm local;
  if (localtime_r(&t, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  // The ratio is in tenths of a percent, rounded down: 1234 packed of 5000 gives 246, printed as
  // 24.6%. An empty member counts as 100.0%, which avoids dividing by zero.
  const unsigned ratio =
      m.originalSize == 0 ? 1000u : static_cast<unsigned>(m.packedSize * 1000 / m.originalSize);
  char line[160];
  std::snprintf(line, sizeof line, "%-5s %10" PRIu64 " %10" PRIu64 " %3u.%u%% %04X %s  ",
                methodText(m).c_str(), m.originalSize, m.packedSize, ratio / 10, ratio % 10,
                m.crc, when);
  // The path and link target are appended outside the fixed buffer, so long names are not cut.
  std::string out = line;
  out += m.path;
  if (m.isDirectory) out += "/";
  if (m.isSymlink) out += " -> " + m.linkTarget;
  return out;
}

}  // namespace

int runList(const CommandOptions& options, Report& report) {
  std::string archive;
  if (int code = archiveHostPath(options, archive, report)) return code;
  ExistingArchive existing;
  const int code = openExistingArchive(archive, true, existing, report);
  // A non-zero code alone does not end the listing: if the archive exists, the members that were
  // found are listed and the code is returned at the end.
  if (!existing.exists) return code;
  report.add("method   original     packed  ratio  crc  time                 name");
  uint64_t original = 0, packed = 0;
  size_t count = 0;
  for (const Member& m : existing.members) {
    if (!memberSelected(options.files, m)) continue;
    report.add(listLine(m));
    if (options.command == Command::VerboseList && !m.comment.empty()) report.add("      comment: " + m.comment);
    original += m.originalSize;
    packed += m.packedSize;
    ++count;
  }
  report.add(std::to_string(count) + " members, " + std::to_string(original) + " bytes, packed " +
             std::to_string(packed));
  return code;
}

// Decodes each selected member into a sink that drops the data, so extract() does the checking and
// nothing is written. A bad member does not stop the loop; the rest are still tested and counted.
int runTest(const CommandOptions& options, Report& report) {
  std::string archive;
  if (int code = archiveHostPath(options, archive, report)) return code;
  ExistingArchive existing;
  int result = openExistingArchive(archive, true, existing, report);
  if (!existing.exists) return result;
  size_t good = 0, bad = 0;
  for (const Member& m : existing.members) {
    if (!memberSelected(options.files, m)) continue;
    DiscardSink sink;
    const ExtractResult r = existing.reader->extract(m, sink);
    if (r.ok()) {
      report.add("good: " + m.path);
      ++good;
      continue;
    }
    ++bad;
    const int code = returnCodeFor(r.error, kCannotRead);
    failWith(report, code, m.path + ": " + r.error.message);
    // The first failure decides the return code, and one from opening the archive takes precedence
    // over any member's.
    if (result == kOk) result = code;
  }
  report.add(std::to_string(good) + " members good, " + std::to_string(bad) + " bad: " + archive);
  return result;
}

}  // namespace ravolk::unlha
