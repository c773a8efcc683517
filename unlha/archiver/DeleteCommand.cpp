// d: write the archive again without the named members, the same safe way
// as an update.
#include <atomic>
#include <thread>
#include <vector>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/HostPath.h"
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
  // The kept members are copied in order while the pool checks them all, so
  // that a damaged archive is never rewritten as if it were sound: the new
  // archive replaces the old one only when every check has passed, and the
  // copying stops at the first failed check.
  std::vector<FormatError> checkErrors(keep.size());
  std::vector<char> checked(keep.size(), 1);
  std::atomic<bool> checkFailed{false};
  FormatError copyError;
  std::thread copier([&] {
    for (const Member* m : keep) {
      if (checkFailed.load()) return;
      if ((copyError = writer.copyFrom(*existing.reader, *m))) return;
    }
  });
  OrderedPoolJob job;
  job.count = keep.size();
  job.threads = poolThreadCount();
  job.weight = [](size_t) -> uint64_t { return 0; };  // nothing is held in memory
  job.prepare = [&](size_t i) {
    bool wasChecked = true;
    checkErrors[i] = verifyKeptMember(*existing.reader, *keep[i], &wasChecked);
    checked[i] = wasChecked;
    if (checkErrors[i]) checkFailed = true;
    return !checkErrors[i];
  };
  job.consume = [&](size_t i) {
    if (!checked[i]) {
      report.add("kept unchecked (method " + keep[i]->methodIdText + " cannot be decoded): " + keep[i]->path);
    }
    return true;
  };
  const bool allChecked = runOrdered(job);
  if (!allChecked) checkFailed = true;
  copier.join();
  if (copyError) return failWith(report, keptMemberCode(copyError, kCannotWrite), copyError.message);
  if (!allChecked) {
    for (const FormatError& e : checkErrors) {
      if (e) return failWith(report, keptMemberCode(e, kCannotRead), archive + ": " + e.message);
    }
    return failWith(report, kInternal, "the archive could not be written");
  }
  if (FormatError e = writer.finish()) return failWith(report, returnCodeFor(e, kCannotWrite), e.message);
  if (int code = replacement->commit(&error)) return failWith(report, code, error);
  for (const Member* m : drop) report.add("deleted: " + m->path);
  report.add(std::to_string(drop.size()) + " deleted, " + std::to_string(keep.size()) +
             " kept: " + archive);
  return kOk;
}

}  // namespace ravolk::unlha
