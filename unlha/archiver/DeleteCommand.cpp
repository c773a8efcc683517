// d: write the archive again without the named members, the same safe way
// as an update.
#include <vector>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/KeptMemberChecks.h"
#include "unlha/archiver/OrderedPool.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/ArchiveWriter.h"

namespace ravolk::unlha {

int runDelete(const CommandOptions& options, Report& report) {
  std::string archive;
  if (int code = archiveHostPath(options, archive, report)) return code;
  if (options.files.empty()) {
    // Deleting everything by omission would be too easy a mistake.
    return failWith(report, kNoFiles, "name the members to delete");
  }
  ExistingArchive existing;
  if (int code = openExistingArchive(archive, true, existing, report)) return code;

  std::vector<const Member*> keep;
  std::vector<const Member*> drop;
  for (const Member& m : existing.members) {
    (memberSelected(options.files, m) ? drop : keep).push_back(&m);
  }
  if (drop.empty()) return failWith(report, kNoFiles, "no member matched in " + archive);

  std::string workDir;
  if (!options.workDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.workDir);
    if (!mapped) return failWith(report, kTempFile, "the work folder's drive is unknown: " + options.workDir);
    workDir = *mapped;
  }
  std::unique_ptr<ArchiveReplacement> replacement;
  std::string error;
  if (int code = ArchiveReplacement::begin(archive, workDir, replacement, &error)) {
    return failWith(report, code, error);
  }
  ArchiveWriter writer(replacement->sink());
  // The kept members are checked on the pool while they are copied; the new
  // archive replaces the old one only when all of them passed, so a damaged
  // archive is never rewritten as if it were sound.
  KeptMemberChecks checks(*existing.reader, keep, poolThreadCount());
  for (const Member* m : keep) {
    if (checks.failed()) break;
    if (FormatError e = writer.copyFrom(*existing.reader, *m)) {
      return failWith(report, keptMemberCode(e, kCannotWrite), e.message);
    }
    reportIfUnchecked(*m, report);
  }
  // The new archive goes to the disk while the last checks run; a damaged
  // member found meanwhile is still reported first, and the file dropped.
  const FormatError finished = checks.failed() ? FormatError{} : writer.finish();
  const int flushed = checks.failed() || finished ? kOk : replacement->flushToDisk(&error);
  FormatError damage;
  if (checks.wait(damage)) {
    return failWith(report, keptMemberCode(damage, kCannotRead), archive + ": " + damage.message);
  }
  if (finished) return failWith(report, returnCodeFor(finished, kCannotWrite), finished.message);
  if (flushed) return failWith(report, flushed, error);
  if (int code = replacement->commit(&error)) return failWith(report, code, error);
  for (const Member* m : drop) report.add("deleted: " + m->path);
  report.add(std::to_string(drop.size()) + " deleted, " + std::to_string(keep.size()) +
             " kept: " + archive);
  return kOk;
}

}  // namespace ravolk::unlha
