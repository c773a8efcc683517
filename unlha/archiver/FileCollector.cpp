#include "unlha/archiver/FileCollector.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/Utf8.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/OrderedPool.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/archiver/Wildcard.h"

namespace ravolk::unlha {
namespace {

class Walker {
 public:
  Walker(const CommandOptions& options, const FileIdSet& leaveOut, Report& report,
         CollectResult& result, bool onPool)
      : options_(options), leaveOut_(leaveOut), report_(report), result_(result), onPool_(onPool) {
    for (std::string wild : options_.excludes) {
      for (char& c : wild) {
        if (c == '\\') c = '/';  // stored paths use '/'
      }
      excludes_.push_back(std::move(wild));
    }
    // Bare names can meet twice in a single walk; paths below one folder
    // cannot (see startPattern).
    if (!options_.storePaths) trackNames();
  }

  // Called before each file pattern is walked: the second and later ones
  // may name files again, so from then on every stored name is looked up.
  void startPattern() {
    if (patternsStarted_++ > 0) trackNames();
  }

  // Adds what `pattern` matches in `folder`; stored paths begin with `prefix`.
  bool walk(const std::string& folder, const std::string& prefix, const std::string& pattern) {
    struct stat dirInfo;
    if (::stat(folder.empty() ? "." : folder.c_str(), &dirInfo) != 0 || !S_ISDIR(dirInfo.st_mode)) {
      return fail(kNoFiles, "folder not found: " + displayOf(folder));
    }
    return walkFolder(folder, prefix, pattern, dirInfo);
  }

  bool fail(int code, const std::string& message) {
    if (result_.code == 0) {
      result_.code = code;
      result_.error = message;
    }
    return false;
  }

 private:
  static std::string displayOf(const std::string& folder) { return folder.empty() ? "." : folder; }

  bool excluded(const std::string& name, const std::string& stored) const {
    for (const std::string& wild : excludes_) {
      if (wildcardMatch(wild, name) || wildcardMatch(wild, stored)) return true;
    }
    return false;
  }

  void trackNames() {
    if (trackingNames_) return;
    trackingNames_ = true;
    for (const SourceEntry& e : result_.entries) storedIds_.emplace(e.storedPath, FileId{e.info.st_dev, e.info.st_ino});
  }

  bool walkFolder(const std::string& folder, const std::string& prefix, const std::string& pattern,
                  const struct stat& dirInfo) {
    // Folders on the current descent: a bind mount that contains itself would
    // otherwise be walked for ever.
    const auto id = std::make_pair(dirInfo.st_dev, dirInfo.st_ino);
    if (!onPath_.insert(id).second) {
      report_.add("skipped (folder loop): " + displayOf(folder));
      return true;
    }
    std::vector<std::string> names;
    int dirFd = -1;
    size_t subfolders = 0;
    if (!listFolder(folder, names, dirFd, subfolders)) return false;
    // The walk's first folder is shared out among the pool's threads when it
    // holds folders to walk (a large tree would otherwise be walked while
    // they wait; a few files are looked at sooner here), unless stored names
    // must be compared across the whole walk.
    const bool shared = onPool_ && depth_ == 0 && !trackingNames_ && subfolders > 1 &&
                        options_.recurse && poolThreadCount() > 1;
    ++depth_;
    bool ok = true;
    if (shared) {
      ok = visitShared(folder, dirFd, prefix, pattern, names);
    } else {
      for (const std::string& name : names) {
        if (!visit(folder, dirFd, prefix, pattern, name)) {
          ok = false;
          break;
        }
      }
    }
    --depth_;
    if (dirFd >= 0) ::close(dirFd);
    onPath_.erase(id);
    return ok;
  }

  // Each name walked by a walker of its own on the pool, its entries and
  // report lines taken over in the names' order: the same result as one
  // name after another, the first failure included.
  bool visitShared(const std::string& folder, int dirFd, const std::string& prefix,
                   const std::string& pattern, const std::vector<std::string>& names) {
    struct Part {
      CollectResult result;
      Report report;
      bool ok = true;
    };
    std::vector<Part> parts(names.size());
    OrderedPoolJob job;
    job.count = names.size();
    job.threads = poolThreadCount();
    job.prepare = [&](size_t i) {
      Walker part(options_, leaveOut_, parts[i].report, parts[i].result, false);
      part.onPath_ = onPath_;
      part.depth_ = depth_;
      parts[i].ok = part.visit(folder, dirFd, prefix, pattern, names[i]);
      return true;
    };
    job.consume = [&](size_t i) {
      Part& part = parts[i];
      for (const std::string& line : part.report.lines()) report_.add(line);
      for (SourceEntry& entry : part.result.entries) result_.entries.push_back(std::move(entry));
      part.result.entries.clear();
      return part.ok || fail(part.result.code, part.result.error);
    };
    return runOrdered(job);
  }

  // The names in `folder`, sorted, and a descriptor of the folder to look
  // them up in, so that each name is not found again along the whole path
  // (-1 when a deep walk has no descriptor to spare: then by path).
  // `subfolders`: the names that are, or may be, folders.
  bool listFolder(const std::string& folder, std::vector<std::string>& names, int& dirFd,
                  size_t& subfolders) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
      return fail(kCannotRead, "cannot read folder " + displayOf(folder) + ": " + std::strerror(errno));
    }
    dirFd = ::fcntl(::dirfd(dir), F_DUPFD_CLOEXEC, 0);
    errno = 0;
    while (const dirent* ent = ::readdir(dir)) {
      const std::string name = ent->d_name;
      if (name == "." || name == "..") continue;
      names.push_back(name);
      if (ent->d_type == DT_DIR || ent->d_type == DT_UNKNOWN) ++subfolders;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
      if (dirFd >= 0) ::close(dirFd);
      return fail(kCannotRead, "cannot read folder " + displayOf(folder) + ": " + std::strerror(readError));
    }
    // The archive's member order must not depend on the directory's order.
    std::sort(names.begin(), names.end());
    return true;
  }

  bool visit(const std::string& folder, int dirFd, const std::string& prefix,
             const std::string& pattern, const std::string& name) {
    const std::string host = joinPath(folder, name);
    const std::string stored = prefix.empty() ? name : prefix + "/" + name;
    if (name[0] == '.' && !options_.includeHidden) return true;
    if (excluded(name, stored)) return true;

    SourceEntry entry;
    const int found = dirFd >= 0 ? ::fstatat(dirFd, name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW)
                                 : ::lstat(host.c_str(), &entry.info);
    if (found != 0) {
      if (errno == ENOENT) return true;  // vanished while walking
      return fail(kCannotRead, "cannot read " + host + ": " + std::strerror(errno));
    }
    if (leaveOut_.count({entry.info.st_dev, entry.info.st_ino})) return true;
    entry.hostPath = host;
    entry.storedPath = options_.storePaths ? stored : name;
    const mode_t mode = entry.info.st_mode;

    if (S_ISDIR(mode)) {
      if (!options_.recurse) return true;
      const struct stat dirInfo = entry.info;
      const bool nameMatches = wildcardMatch(pattern, name);
      const size_t before = result_.entries.size();
      if (options_.storePaths) {
        entry.kind = SourceKind::Directory;
        if (!add(std::move(entry), stored)) return false;
      }
      const bool dirAdded = result_.entries.size() == before + 1;
      // A folder named without wildcards is taken whole.
      const std::string inner = nameMatches && !hasWildcard(pattern) ? "*" : pattern;
      if (!walkFolder(host, stored, inner, dirInfo)) return false;
      // A folder entry stays when its own name matches or it holds members.
      if (dirAdded && result_.entries.size() == before + 1 && !nameMatches) {
        if (trackingNames_) storedIds_.erase(result_.entries.back().storedPath);
        result_.entries.pop_back();
      }
      return true;
    }
    if (!wildcardMatch(pattern, name)) return true;
    if (S_ISREG(mode)) {
      entry.kind = SourceKind::File;
      return add(std::move(entry), stored);
    }
    if (S_ISLNK(mode)) {
      // Never followed, so a link loop cannot trap the walk.
      report_.add("skipped (symbolic link): " + host);
      return true;
    }
    report_.add("skipped (not a regular file): " + host);
    return true;
  }

  // `walkPath` is the path below the pattern's folder: the stored path with
  // -x, and without it the path a file takes when its bare name is taken
  // by another file, so that neither is left out.
  bool add(SourceEntry entry, const std::string& walkPath) {
    if (!platform::isValidUtf8(entry.storedPath)) {
      return fail(kNameNotCp932, "file name is not valid UTF-8: " + entry.hostPath);
    }
    if (!trackingNames_) {
      result_.entries.push_back(std::move(entry));
      return true;
    }
    const FileId id{entry.info.st_dev, entry.info.st_ino};
    const auto taken = storedIds_.find(entry.storedPath);
    if (taken != storedIds_.end()) {
      if (taken->second == id) {
        report_.add("skipped (named twice): " + entry.hostPath);
        return true;
      }
      if (options_.storePaths || walkPath == entry.storedPath || storedIds_.count(walkPath)) {
        return fail(kDuplicateName, "two files would be stored as " + entry.storedPath + ": " +
                                        entry.hostPath);
      }
      report_.add("stored with its folder path (" + entry.storedPath + " is taken): " + walkPath);
      entry.storedPath = walkPath;
    }
    storedIds_.emplace(entry.storedPath, id);
    result_.entries.push_back(std::move(entry));
    return true;
  }

  const CommandOptions& options_;
  const FileIdSet& leaveOut_;
  Report& report_;
  CollectResult& result_;
  std::vector<std::string> excludes_;  // the -jx patterns, with '/' as stored paths have
  std::set<std::pair<dev_t, ino_t>> onPath_;
  using FileId = std::pair<dev_t, ino_t>;
  std::unordered_map<std::string, FileId> storedIds_;  // stored path -> the file stored under it
  bool onPool_;
  bool trackingNames_ = false;
  int patternsStarted_ = 0;
  int depth_ = 0;  // folders entered on the current descent
};

// Stored-path prefix for the folder part of a relative file pattern:
// "sub/x" stays "sub/x"; "." and "./" parts are dropped; ".." refused.
bool relativePrefix(const std::string& folderPart, std::string& prefix) {
  prefix.clear();
  size_t start = 0;
  while (start <= folderPart.size()) {
    size_t end = folderPart.find('/', start);
    if (end == std::string::npos) end = folderPart.size();
    const std::string part = folderPart.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") prefix = prefix.empty() ? part : prefix + "/" + part;
    start = end + 1;
  }
  return true;
}

}  // namespace

CollectResult collectFiles(const CommandOptions& options, const std::string& baseDir,
                           const FileIdSet& leaveOut, Report& report, bool onPool) {
  CollectResult result;
  Walker walker(options, leaveOut, report, result, onPool);
  std::vector<std::string> filePatterns = options.files;
  if (filePatterns.empty()) filePatterns.push_back("*");

  for (const std::string& filePattern : filePatterns) {
    const std::optional<std::string> host = hostPathOf(filePattern);
    if (!host) {
      walker.fail(kNoFiles, "unknown drive in " + filePattern);
      return result;
    }
    std::string folderPart = host->find('/') == std::string::npos ? "" : parentOf(*host);
    std::string pattern = lastComponentOf(*host);
    if (!host->empty() && host->back() == '/') {
      folderPart = *host;
      pattern = "*";
    }
    std::string folder;
    std::string prefix;
    if (!folderPart.empty() && folderPart[0] == '/') {
      // An absolute file pattern stores files under its folder's own name.
      folder = folderPart;
      prefix = folderPart == "/" ? "" : lastComponentOf(folderPart);
    } else {
      if (!relativePrefix(folderPart, prefix)) {
        walker.fail(kNoFiles, "a file pattern may not climb out with '..': " + filePattern);
        return result;
      }
      folder = joinPath(baseDir, folderPart);
    }
    if (pattern.empty()) pattern = "*";
    walker.startPattern();
    if (!walker.walk(folder, prefix, pattern)) return result;
  }
  if (result.entries.empty() && result.code == 0) {
    result.code = kNoFiles;
    result.error = "no files matched";
  }
  return result;
}

}  // namespace ravolk::unlha
