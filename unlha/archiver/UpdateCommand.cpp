// a and u: build the new archive from the old one's members and the files
// found, in a temporary file, and put it in place only once it is complete.
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/FileCollector.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/KeptMemberChecks.h"
#include "unlha/archiver/LookAhead.h"
#include "unlha/archiver/OrderedPool.h"
#include "unlha/archiver/Progress.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/ArchiveWriter.h"

namespace ravolk::unlha {
namespace {

enum class Change { Keep, Add, Replace };

struct Item {
  Change change = Change::Keep;
  const Member* old = nullptr;        // Keep, Replace
  const SourceEntry* source = nullptr;  // Add, Replace
  PreparedMember prepared;
  FormatError error;
  std::string nameNote;  // for the report, when readers see another name
};

Method methodFor(int level) {
  return level == 6 ? Method::Lh6 : level == 7 ? Method::Lh7 : Method::Lh5;
}

// A file is newer than its stored copy when its time is later; level 0 and
// 1 headers keep MS-DOS times of two-second steps, so allow for that.
bool isNewer(const SourceEntry& source, const Member& old) {
  const int64_t slack = old.headerLevel < 2 ? 1 : 0;
  return static_cast<int64_t>(source.info.st_mtime) > old.mtime + slack;
}

// Readers that do not know the UTF-16 name headers see another name: the
// line that says so, or nothing.
std::string replacedNameNote(const std::string& storedPath) {
  StoredName name;
  if (!storedNameOf(storedPath, name) && name.replaced) {
    return "stored as " + name.cp932Text() + " for readers without UTF-16 names: " + storedPath;
  }
  return {};
}

// What a run will do: the archive, its old members, the files found, and
// one item per member of the new archive in its order.
struct UpdatePlan {
  std::string archive;  // host path
  std::string workDir;  // host path; empty: beside the archive
  ExistingArchive existing;
  CollectResult found;
  std::vector<std::unique_ptr<Item>> items;
  size_t added = 0, replaced = 0, kept = 0;
  int method = 5;  // -o5 / -o6 / -o7
  int effort = 0;  // -e1 .. -e9, 0: the method's default
};

// Resolves the paths, opens the old archive, walks the files and decides
// for each member whether it is kept, replaced or added.
int planUpdate(const CommandOptions& options, Report& report, UpdatePlan& plan, FolderAhead* ahead) {
  const bool update = options.command == Command::Update;
  plan.method = options.method;
  plan.effort = options.effort;
  if (int code = archiveHostPath(options, plan.archive, report)) return code;
  const std::string& archive = plan.archive;

  if (int code = openExistingArchive(archive, false, plan.existing, report)) return code;

  if (!options.workDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.workDir);
    if (!mapped) return failWith(report, kTempFile, "the work folder's drive is unknown: " + options.workDir);
    plan.workDir = *mapped;
  }
  // The archive never goes into itself. Its temporary file cannot either:
  // it is made after the walk, or made ahead and left out.
  FileIdSet leaveOut;
  struct stat st;
  if (::stat(archive.c_str(), &st) == 0) leaveOut.insert({st.st_dev, st.st_ino});
  // Temporary archives made ahead are left out too.
  beginCallWalk(ahead, leaveOut);
  struct WalkEnd {
    ~WalkEnd() { endCallWalk(); }
  } walkEnd;

  std::string baseDir;
  if (!options.baseDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.baseDir);
    if (!mapped) return failWith(report, kNoFiles, "the base folder's drive is unknown: " + options.baseDir);
    baseDir = *mapped;
  }
  plan.found = collectFiles(options, baseDir, leaveOut, report);
  if (plan.found.code != kOk) return failWith(report, plan.found.code, plan.found.error);

  // Old members in their order (kept or replaced), then new files.
  std::unordered_map<std::string_view, const SourceEntry*> bySource;
  const bool hasOldMembers = !plan.existing.members.empty();
  if (hasOldMembers) {
    for (const SourceEntry& e : plan.found.entries) bySource[e.storedPath] = &e;
  }
  for (const Member& m : plan.existing.members) {
    auto item = std::make_unique<Item>();
    item->old = &m;
    auto it = bySource.find(m.path);
    if (it != bySource.end()) {
      const SourceEntry* src = it->second;
      bySource.erase(it);
      const bool sameKind = (src->kind == SourceKind::Directory) == m.isDirectory;
      const bool replace = !sameKind || (src->kind == SourceKind::File && (!update || isNewer(*src, m)));
      if (replace) {
        item->change = Change::Replace;
        item->source = src;
      }
    }
    if (item->change == Change::Keep) ++plan.kept;
    plan.items.push_back(std::move(item));
  }
  plan.items.reserve(plan.items.size() + (hasOldMembers ? bySource.size() : plan.found.entries.size()));
  for (const SourceEntry& e : plan.found.entries) {
    if (hasOldMembers && !bySource.count(e.storedPath)) continue;
    auto item = std::make_unique<Item>();
    item->change = Change::Add;
    item->source = &e;
    plan.items.push_back(std::move(item));
  }
  for (const auto& item : plan.items) {
    if (item->change == Change::Add) ++plan.added;
    if (item->change == Change::Replace) ++plan.replaced;
  }
  return kOk;
}

// Compresses the new and changed members on the pool and writes every
// member, in the plan's order, into the temporary archive.
int prepareNewArchive(UpdatePlan& plan, ArchiveReplacement& replacement, Report& report,
                      FolderAhead* ahead) {
  const std::string& archive = plan.archive;
  auto& items = plan.items;
  ExistingArchive& existing = plan.existing;

  WriterOptions writerOptions;
  writerOptions.method = methodFor(plan.method);
  writerOptions.effort = plan.effort;
  writerOptions.spoolDir = plan.workDir.empty() ? parentOf(archive) : plan.workDir;
  if (writerOptions.spoolDir.empty()) writerOptions.spoolDir = ".";
  const unsigned threads = poolThreadCount();
  // Members waiting to be written each keep up to this much in memory.
  writerOptions.spoolMemoryLimit = threads > 1 ? (1u << 20) : (4u << 20);

  // The bytes to read are those of the files to be stored anew.
  uint64_t bytesToDo = 0;
  size_t filesToDo = 0;
  for (const auto& item : items) {
    if (item->change != Change::Keep && item->source->kind == SourceKind::File) {
      bytesToDo += static_cast<uint64_t>(item->source->info.st_size);
      ++filesToDo;
    }
  }
  const std::unique_ptr<Progress> progress = Progress::forRegisteredCallback(bytesToDo);
  auto stopped = [&progress] { return progress && progress->stopRequested(); };

  // The temporary file is made while the first members are compressed (on
  // a busy file system, making a file is not cheap); the writer follows.
  std::optional<ArchiveWriter> writer;
  std::string tempError;
  int tempCode = kOk;
  FormatError writeError;
  int writeCode = kOk;
  // The kept members are checked beside the copying and the compressing;
  // the new archive is used only when all of them passed.
  std::vector<const Member*> kept;
  for (const auto& item : items) {
    if (item->change == Change::Keep) kept.push_back(item->old);
  }
  KeptMemberChecks checks(*existing.reader, kept, threads);

  OrderedPoolJob job;
  job.count = items.size();
  // When every member to compress was read ahead, writing them out is all
  // that is left: done here, without waking the pool's workers.
  job.threads = ahead && readAheadCovers(*ahead, filesToDo) ? 1 : threads;
  // What a waiting member keeps in memory: its data up to the spool limit.
  job.weight = [&](size_t i) -> uint64_t {
    const Item& item = *items[i];
    if (item.change == Change::Keep) return 0;
    const uint64_t size = static_cast<uint64_t>(item.source->info.st_size);
    return 4096 + (size < writerOptions.spoolMemoryLimit ? size : writerOptions.spoolMemoryLimit);
  };
  job.prepare = [&](size_t i) {
    Item& item = *items[i];
    if (stopped()) return false;
    if (item.change == Change::Keep) return !checks.failed();
    // The walk's stat describes the file: no second look-up per member.
    const SourceEntry& source = *item.source;
    NewMember info;
    describeFileStat(source.info, source.hostPath, source.storedPath, info);
    if (source.kind == SourceKind::Directory) {
      item.error = prepareDirectory(info, writerOptions, item.prepared);
    } else if (ahead && takeReadAhead(*ahead, source, info, writerOptions, item.prepared)) {
      if (progress) progress->advance(source.storedPath, static_cast<uint64_t>(source.info.st_size));
    } else if (progress) {
      const auto origin = observedFileOrigin(source.hostPath, source.storedPath, *progress);
      item.error = prepareMember(info, *origin, writerOptions, item.prepared);
    } else {
      item.error = prepareHostFile(info, source.hostPath, writerOptions, item.prepared,
                                   static_cast<uint64_t>(source.info.st_size));
    }
    if (!item.error) item.nameNote = replacedNameNote(source.storedPath);
    return !item.error;
  };
  job.beforeConsume = [&] {
    tempCode = replacement.createTemp(&tempError);
    if (tempCode == kOk) writer.emplace(replacement.sink());
    return tempCode == kOk;
  };
  job.consume = [&](size_t i) {
    Item& item = *items[i];
    if (stopped()) return false;
    if (item.change == Change::Keep) {
      writeError = writer->copyFrom(*existing.reader, *item.old);
      if (writeError) writeCode = keptMemberCode(writeError, kCannotWrite);
      if (!writeError) reportIfUnchecked(*item.old, report);
    } else {
      writeError = writer->add(item.prepared);
      if (writeError) writeCode = returnCodeFor(writeError, kCannotWrite);
      item.prepared = PreparedMember();
      if (!writeError) {
        report.add((item.change == Change::Add ? "added: " : "updated: ") + item.source->storedPath);
        if (!item.nameNote.empty()) report.add(item.nameNote);
      }
    }
    return !writeError;
  };

  const bool written = runOrdered(job);
  if (tempCode != kOk) return failWith(report, tempCode, tempError);
  // Asked to stop: the temporary archive is dropped, the old one untouched.
  if (stopped()) return failWith(report, kStoppedOnRequest, "stopped on request: " + archive + " left as it was");
  FormatError damage;
  if (checks.wait(damage)) {
    // The old archive is damaged; it stays as it is.
    return failWith(report, keptMemberCode(damage, kCannotRead), archive + ": " + damage.message);
  }
  if (!written) {
    if (writeCode != kOk) return failWith(report, writeCode, writeError.message);
    for (const auto& item : items) {
      // Reading a source file failed; a full spool folder is a full disk.
      if (item->error) return failWith(report, returnCodeFor(item->error, kCannotRead), item->error.message);
    }
    return failWith(report, kInternal, "the archive could not be written");
  }
  if (FormatError e = writer->finish()) return failWith(report, returnCodeFor(e, kCannotWrite), e.message);
  return kOk;
}

// Puts the new archive in place of the old one and says what changed.
int commitNewArchive(const UpdatePlan& plan, ArchiveReplacement& replacement, Report& report) {
  std::string error;
  if (int code = replacement.commit(&error)) return failWith(report, code, error);
  report.add(std::to_string(plan.added) + " added, " + std::to_string(plan.replaced) + " updated, " +
             std::to_string(plan.kept) + " unchanged: " + plan.archive);
  return kOk;
}

}  // namespace

int runAddOrUpdate(const CommandOptions& options, Report& report, FolderAhead* ahead) {
  UpdatePlan plan;
  if (int code = planUpdate(options, report, plan, ahead)) return code;
  if (plan.existing.exists && plan.added == 0 && plan.replaced == 0) {
    report.add("archive is up to date: " + plan.archive + " (" + std::to_string(plan.kept) + " members)");
    return kOk;
  }
  std::unique_ptr<ArchiveReplacement> replacement;
  std::string error;
  if (int code = ArchiveReplacement::check(plan.archive, plan.workDir, replacement, &error)) {
    return failWith(report, code, error);
  }
  if (ahead) replacement->adoptTemp(takeReadAheadTemp(*ahead));
  if (int code = prepareNewArchive(plan, *replacement, report, ahead)) return code;
  return commitNewArchive(plan, *replacement, report);
}

}  // namespace ravolk::unlha
