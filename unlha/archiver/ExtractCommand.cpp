// e/x: extract members under the target folder (the base folder argument or
// the current folder). Absolute names are made relative; names that would
// leave the target, and links pointing out of it, are skipped; existing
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

class Extraction {
 public:
  Extraction(ExistingArchive& archive, ExtractTarget& target, Report& report)
      : archive_(archive), target_(target), report_(report) {}

  // False when the run must stop (no room, read-only target).
  bool member(const Member& m) {
    if (m.isDirectory && m.path.empty()) {
      report_.add("passed over (a folder entry with no name)");
      return true;
    }
    if (!m.pathDecoded) return note(kUnsafeName, "member name is not valid text, not extracted: " + m.path);
    const ExtractName name = extractionName(m.path);
    if (!name.refusal.empty()) return skip(m.path, name.refusal);
    if (!name.stripped.empty())
      report_.add("absolute name made relative (\"" + name.stripped + "\" taken off): " + m.path);
    if (m.isSymlink) return link(m, name.path);
    if (m.isDirectory) return folder(m, name.path);
    return file(m, name.path);
  }

  // Folder times last: creating their contents changed them.
  void setFolderTimes() {
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) target_.setDirectoryTime(it->first, it->second);
  }

  int result() const { return result_; }
  size_t extracted() const { return extracted_; }

 private:
  bool note(int code, const std::string& message) {
    failWith(report_, code, message);
    if (result_ == kOk || result_ == kSkippedMembers) result_ = code;
    return !stopsTheRun(code);
  }
  bool skip(const std::string& path, const std::string& why) {
    report_.add("skipped (" + why + "): " + path);
    if (result_ == kOk) result_ = kSkippedMembers;
    return true;
  }
  // A name refused on the way (a link in its path, a folder or link of that
  // name) is a skip; anything else is a failure of its own.
  bool failed(const Member& m, const FormatError& e, int ioCode) {
    if (e.kind == ErrorKind::BadName) return skip(m.path, e.message);
    return note(returnCodeFor(e, ioCode), e.message);
  }

  // An existing entry of the name is left alone.
  bool alreadyThere(const Member& m, const std::string& path) {
    FormatError error;
    const std::optional<std::string> host = target_.hostPathOf(path, &error);
    struct stat st;
    if (!host || ::lstat(host->c_str(), &st) != 0) return false;
    report_.add("skipped (already exists): " + m.path);
    return true;
  }

  bool link(const Member& m, const std::string& path) {
    if (!linkStaysInside(path, m.linkTarget))
      return skip(m.path + " -> " + m.linkTarget, "a symbolic link pointing out of the target folder");
    if (alreadyThere(m, path)) return true;
    if (FormatError e = target_.createSymlink(path, m.linkTarget)) return failed(m, e, kCannotWrite);
    report_.add("extracted: " + m.path + " -> " + m.linkTarget);
    ++extracted_;
    return true;
  }

  bool folder(const Member& m, const std::string& path) {
    if (FormatError e = target_.createDirectory(path)) return failed(m, e, kMakeDirectory);
    folders_.emplace_back(path, m.mtime);
    return true;
  }

  bool file(const Member& m, const std::string& path) {
    if (!methodIsDecodable(m.method)) return note(kNotSupported, "method " + m.methodIdText + " not supported: " + m.path);
    if (alreadyThere(m, path)) return true;
    FormatError error;
    std::unique_ptr<ExtractedFile> out = target_.createFile(path, false, &error);
    if (!out) return failed(m, error, kCannotWrite);
    const ExtractResult r = archive_.reader->extract(m, *out);
    if (!r.ok()) {
      out->discard();
      return note(returnCodeFor(r.error, kCannotWrite), m.path + ": " + r.error.message);
    }
    if (FormatError e = out->finish(m.mtime, m.unixMode)) return note(returnCodeFor(e, kCannotWrite), e.message);
    report_.add("extracted: " + m.path);
    ++extracted_;
    return true;
  }

  ExistingArchive& archive_;
  ExtractTarget& target_;
  Report& report_;
  std::vector<std::pair<std::string, int64_t>> folders_;
  int result_ = kOk;
  size_t extracted_ = 0;
};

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

  Extraction extraction(existing, *target, report);
  for (const Member& m : existing.members) {
    if (!memberSelected(options.files, m)) continue;
    if (!extraction.member(m)) break;
  }
  extraction.setFolderTimes();
  report.add(std::to_string(extraction.extracted()) + " extracted from " + archive);
  if (result != kOk) return result;
  return extraction.result();
}

}  // namespace ravolk::unlha
