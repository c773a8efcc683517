// e/x: extract members under the target folder (the base folder argument or
// the current folder). Names that would leave it are refused, existing
// files are left alone, and a file whose data fails its check is removed.
#include <sys/stat.h>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/SafeExtract.h"

namespace ravolk::unlha {
namespace {

bool stopsTheRun(int code) { return code == kDiskFull || code == kReadOnly; }

}  // namespace

int runExtract(const CommandOptions& options, Report& report) {
  std::string archive;
  if (int code = archiveHostPath(options, archive, report)) return code;
  ExistingArchive existing;
  int result = openExistingArchive(archive, true, existing, report);
  if (!existing.exists) return result;

  std::string targetDir = ".";
  if (!options.baseDir.empty()) {
    const std::optional<std::string> mapped = hostPathOf(options.baseDir);
    if (!mapped) return failWith(report, kMakeDirectory, "the target folder's drive is unknown: " + options.baseDir);
    targetDir = *mapped;
  }
  FormatError error;
  std::unique_ptr<ExtractTarget> target = ExtractTarget::open(targetDir, &error);
  if (!target) return failWith(report, returnCodeFor(error, kMakeDirectory), error.message);

  auto note = [&](int code, const std::string& message) {
    failWith(report, code, message);
    if (result == kOk) result = code;
    return stopsTheRun(code);
  };

  std::vector<const Member*> folders;
  size_t extracted = 0;
  for (const Member& m : existing.members) {
    if (!memberSelected(options.files, m)) continue;
    if (!m.pathDecoded) {
      if (note(kUnsafeName, "member name is not valid text, not extracted: " + m.path)) break;
      continue;
    }
    if (!safeMemberComponents(m.path, &error)) {
      if (note(kUnsafeName, error.message)) break;
      continue;
    }
    if (m.isSymlink) {
      report.add("skipped (symbolic link): " + m.path);
      continue;
    }
    if (m.isDirectory) {
      if (FormatError e = target->createDirectory(m.path)) {
        if (note(returnCodeFor(e, kMakeDirectory), e.message)) break;
        continue;
      }
      folders.push_back(&m);
      continue;
    }
    if (!methodIsDecodable(m.method)) {
      if (note(kNotSupported, "method " + m.methodIdText + " not supported: " + m.path)) break;
      continue;
    }
    const std::optional<std::string> host = target->hostPathOf(m.path, &error);
    struct stat st;
    if (host && ::lstat(host->c_str(), &st) == 0) {
      report.add("skipped (already exists): " + m.path);
      continue;
    }
    std::unique_ptr<ExtractedFile> file = target->createFile(m.path, false, &error);
    if (!file) {
      if (note(returnCodeFor(error, kCannotWrite), error.message)) break;
      continue;
    }
    const ExtractResult r = existing.reader->extract(m, *file);
    if (!r.ok()) {
      file->discard();
      if (note(returnCodeFor(r.error, kCannotWrite), m.path + ": " + r.error.message)) break;
      continue;
    }
    if (FormatError e = file->finish(m.mtime, m.unixMode)) {
      if (note(returnCodeFor(e, kCannotWrite), e.message)) break;
      continue;
    }
    report.add("extracted: " + m.path);
    ++extracted;
  }
  // Folder times last: creating their contents changed them.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    target->setDirectoryTime((*it)->path, (*it)->mtime);
  }
  report.add(std::to_string(extracted) + " extracted from " + archive);
  return result;
}

}  // namespace ravolk::unlha
