// e/x: extract members under the target folder (the base folder argument or
// the current folder; created with its parents when missing). Names that
// would leave it are refused, existing files are left alone, and a file
// whose data fails its check is removed. Members left out for any of these
// reasons are listed, and the call then ends with a failure code, after
// extracting the rest.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/SafeExtract.h"

namespace ravolk::unlha {
namespace {

bool stopsTheRun(int code) { return code == kDiskFull || code == kReadOnly; }

// Creates a missing target folder and its parents, as mkdir -p does.
int createTargetFolder(const std::string& folder, Report& report) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return kOk;  // ExtractTarget judges what is there
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      return failWith(report, kMakeDirectory, "cannot create the folder " + prefix + ": " + std::strerror(errno));
    }
    if (slash == std::string::npos) return kOk;
  }
}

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
  if (int code = createTargetFolder(targetDir, report)) return code;
  FormatError error;
  std::unique_ptr<ExtractTarget> target = ExtractTarget::open(targetDir, &error);
  if (!target) return failWith(report, returnCodeFor(error, kMakeDirectory), error.message);

  auto note = [&](int code, const std::string& message) {
    failWith(report, code, message);
    if (result == kOk) result = code;
    return stopsTheRun(code);
  };

  std::vector<const Member*> folders;
  std::set<std::string> extractedPaths;
  size_t extracted = 0, skipped = 0;
  auto skip = [&](const std::string& why, const std::string& path) {
    report.add("skipped (" + why + "): " + path);
    ++skipped;
  };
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
      skip("symbolic link", m.path);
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
      skip(extractedPaths.count(m.path) ? "the archive holds this name twice" : "already exists", m.path);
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
    extractedPaths.insert(m.path);
    ++extracted;
  }
  // Folder times last: creating their contents changed them.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    target->setDirectoryTime((*it)->path, (*it)->mtime);
  }
  report.add(std::to_string(extracted) + " extracted from " + archive);
  if (skipped > 0 && result == kOk) {
    result = failWith(report, kSkippedMembers, std::to_string(skipped) + " member(s) skipped, listed above");
  }
  return result;
}

}  // namespace ravolk::unlha
