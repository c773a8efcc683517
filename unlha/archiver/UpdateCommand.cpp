// a and u: build the new archive from the old one's members and the files
// found, in a temporary file, and put it in place only once it is complete.
#include <sys/stat.h>

#include <map>
#include <memory>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/FileCollector.h"
#include "unlha/archiver/HostPath.h"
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
  bool checked = true;  // Keep: the old data was decoded and its CRC matched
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

}  // namespace

int runAddOrUpdate(const CommandOptions& options, Report& report) {
  const bool update = options.command == Command::Update;
  std::string archive;
  if (int code = archiveHostPath(options, archive, report)) return code;

  ExistingArchive existing;
  if (int code = openExistingArchive(archive, false, existing, report)) return code;

  std::string workDir;
  if (!options.workDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.workDir);
    if (!mapped) return failWith(report, kTempFile, "the work folder's drive is unknown: " + options.workDir);
    workDir = *mapped;
  }
  // The archive never goes into itself. Its temporary file cannot either:
  // it is made only after the walk.
  FileIdSet leaveOut;
  struct stat st;
  if (::stat(archive.c_str(), &st) == 0) leaveOut.insert({st.st_dev, st.st_ino});

  std::string baseDir;
  if (!options.baseDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.baseDir);
    if (!mapped) return failWith(report, kNoFiles, "the base folder's drive is unknown: " + options.baseDir);
    baseDir = *mapped;
  }
  const CollectResult found = collectFiles(options, baseDir, leaveOut, report);
  if (found.code != kOk) return failWith(report, found.code, found.error);

  // Plan: old members in their order (kept or replaced), then new files.
  std::map<std::string, const SourceEntry*> bySource;
  for (const SourceEntry& e : found.entries) bySource[e.storedPath] = &e;
  std::vector<std::unique_ptr<Item>> items;
  size_t added = 0, replaced = 0, kept = 0;
  for (const Member& m : existing.members) {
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
    if (item->change == Change::Keep) ++kept;
    items.push_back(std::move(item));
  }
  for (const SourceEntry& e : found.entries) {
    if (!bySource.count(e.storedPath)) continue;
    auto item = std::make_unique<Item>();
    item->change = Change::Add;
    item->source = &e;
    items.push_back(std::move(item));
  }
  for (const auto& item : items) {
    if (item->change == Change::Add) ++added;
    if (item->change == Change::Replace) ++replaced;
  }
  if (existing.exists && added == 0 && replaced == 0) {
    report.add("archive is up to date: " + archive + " (" + std::to_string(kept) + " members)");
    return kOk;
  }

  std::unique_ptr<ArchiveReplacement> replacement;
  std::string error;
  if (int code = ArchiveReplacement::begin(archive, workDir, replacement, &error)) {
    return failWith(report, code, error);
  }

  WriterOptions writerOptions;
  writerOptions.method = methodFor(options.method);
  writerOptions.spoolDir = workDir.empty() ? parentOf(archive) : workDir;
  if (writerOptions.spoolDir.empty()) writerOptions.spoolDir = ".";
  const unsigned threads = poolThreadCount();
  // Members waiting to be written each keep up to this much in memory.
  writerOptions.spoolMemoryLimit = threads > 1 ? (1u << 20) : (4u << 20);

  // The bytes to read are those of the files to be stored anew.
  uint64_t bytesToDo = 0;
  for (const auto& item : items) {
    if (item->change != Change::Keep && item->source->kind == SourceKind::File)
      bytesToDo += static_cast<uint64_t>(item->source->info.st_size);
  }
  const std::unique_ptr<Progress> progress = Progress::forRegisteredCallback(bytesToDo);
  auto stopped = [&progress] { return progress && progress->stopRequested(); };

  ArchiveWriter writer(replacement->sink());
  FormatError writeError;
  int writeCode = kOk;

  OrderedPoolJob job;
  job.count = items.size();
  job.threads = threads;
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
    if (item.change == Change::Keep) {
      item.error = verifyKeptMember(*existing.reader, *item.old, &item.checked);
      return !item.error;
    }
    NewMember info;
    item.error = describeHostFile(item.source->hostPath, item.source->storedPath, info);
    if (!item.error) {
      if (item.source->kind == SourceKind::Directory) {
        item.error = prepareDirectory(info, writerOptions, item.prepared);
      } else if (progress) {
        const auto origin = observedFileOrigin(item.source->hostPath, item.source->storedPath, *progress);
        item.error = prepareMember(info, *origin, writerOptions, item.prepared);
      } else {
        item.error = prepareHostFile(info, item.source->hostPath, writerOptions, item.prepared);
      }
    }
    return !item.error;
  };
  job.consume = [&](size_t i) {
    Item& item = *items[i];
    if (stopped()) return false;
    if (item.change == Change::Keep) {
      writeError = writer.copyFrom(*existing.reader, *item.old);
      if (writeError) writeCode = keptMemberCode(writeError, kCannotWrite);
      if (!writeError && !item.checked) {
        report.add("kept unchecked (method " + item.old->methodIdText + " cannot be decoded): " +
                   item.old->path);
      }
    } else {
      writeError = writer.add(item.prepared);
      if (writeError) writeCode = returnCodeFor(writeError, kCannotWrite);
      item.prepared = PreparedMember();
      if (!writeError) {
        report.add((item.change == Change::Add ? "added: " : "updated: ") + item.source->storedPath);
      }
    }
    return !writeError;
  };

  const bool written = runOrdered(job);
  // Asked to stop: the temporary archive is dropped, the old one untouched.
  if (stopped()) return failWith(report, kStoppedOnRequest, "stopped on request: " + archive + " left as it was");
  if (!written) {
    if (writeCode != kOk) return failWith(report, writeCode, writeError.message);
    for (const auto& item : items) {
      if (!item->error) continue;
      if (item->change == Change::Keep) {
        // The old archive is damaged; it stays as it is.
        return failWith(report, keptMemberCode(item->error, kCannotRead),
                        archive + ": " + item->error.message);
      }
      // Reading a source file failed; a full spool folder is a full disk.
      return failWith(report, returnCodeFor(item->error, kCannotRead), item->error.message);
    }
    return failWith(report, kInternal, "the archive could not be written");
  }
  if (FormatError e = writer.finish()) return failWith(report, returnCodeFor(e, kCannotWrite), e.message);
  if (int code = replacement->commit(&error)) return failWith(report, code, error);

  report.add(std::to_string(added) + " added, " + std::to_string(replaced) + " updated, " +
             std::to_string(kept) + " unchanged: " + archive);
  return kOk;
}

}  // namespace ravolk::unlha
