// e/x: extract members under the target folder (the base folder argument or
// the current folder; created with its parents when missing). Absolute
// names are made relative; names that would leave the target, links
// pointing out of it and names already there are skipped, and a file whose
// data fails its check is removed. Skipped members are listed, and the call
// then ends with a failure code, after extracting the rest.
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
    if (!name.refusal.empty()) return skip(name.refusal, m.path);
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

  // The first failure's code, else the skipped-members code when any was
  // skipped (with a line counting them), else kOk.
  int finish() {
    if (result_ == kOk && skipped_ > 0)
      result_ = failWith(report_, kSkippedMembers, std::to_string(skipped_) + " member(s) skipped, listed above");
    return result_;
  }
  size_t extracted() const { return extracted_.size(); }

 private:
  bool note(int code, const std::string& message) {
    failWith(report_, code, message);
    if (result_ == kOk) result_ = code;
    return !stopsTheRun(code);
  }
  bool skip(const std::string& why, const std::string& path) {
    report_.add("skipped (" + why + "): " + path);
    ++skipped_;
    return true;
  }
  // A name refused on the way (a link in its path, a folder or link of that
  // name) is a skip; anything else is a failure of its own.
  bool failed(const Member& m, const FormatError& e, int ioCode) {
    if (e.kind == ErrorKind::BadName) return skip(e.message, m.path);
    return note(returnCodeFor(e, ioCode), e.message);
  }
  // An existing entry of the name is left alone.
  bool alreadyThere(const Member& m, const std::string& path) {
    FormatError error;
    const std::optional<std::string> host = target_.hostPathOf(path, &error);
    struct stat st;
    if (!host || ::lstat(host->c_str(), &st) != 0) return false;
    skip(extracted_.count(path) ? "the archive holds this name twice" : "already exists", m.path);
    return true;
  }
  void done(const std::string& path, const std::string& line) {
    report_.add(line);
    extracted_.insert(path);
  }

  bool link(const Member& m, const std::string& path) {
    if (!linkStaysInside(path, m.linkTarget))
      return skip("a symbolic link pointing out of the target folder", m.path + " -> " + m.linkTarget);
    if (alreadyThere(m, path)) return true;
    if (FormatError e = target_.createSymlink(path, m.linkTarget)) return failed(m, e, kCannotWrite);
    done(path, "extracted: " + m.path + " -> " + m.linkTarget);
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
    done(path, "extracted: " + m.path);
    return true;
  }

  ExistingArchive& archive_;
  ExtractTarget& target_;
  Report& report_;
  std::vector<std::pair<std::string, int64_t>> folders_;
  std::set<std::string> extracted_;  // extraction paths
  size_t skipped_ = 0;
  int result_ = kOk;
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
  if (int code = createTargetFolder(targetDir, report)) return code;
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
  const int outcome = extraction.finish();
  return result != kOk ? result : outcome;
}

}  // namespace ravolk::unlha
