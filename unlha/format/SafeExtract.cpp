/*
 * Member names become checked relative components, and files, links and folders are then made
 * relative to open folder descriptors instead of by full host path. extractionName() cleans a
 * stored name, while safeMemberComponents() checks again whatever path an ExtractTarget method
 * receives. openParent() walks those components and hands back a folder descriptor. createFile()
 * passes that descriptor to an ExtractedFile, which buffers data into a temporary file until
 * finish() renames it or discard() removes it. Link targets are not checked by createSymlink(), so
 * linkStaysInside() has to be asked first.
 */
#include "unlha/format/SafeExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ravolk::unlha {

namespace {

// Both the buffer's capacity and the size from which write() bypasses the buffer.
constexpr size_t kFileBuffer = 1u << 16;
// Shared by all targets in the process; together with the process id it keeps temporary names
// apart, even between threads.
std::atomic<unsigned> temporaryCounter{0};

// BadName marks a refusal by name or by what stands in the way, as opposed to the errno-based
// kinds of systemError().
FormatError refuse(const std::string& memberPath, const std::string& why) {
  return makeError(ErrorKind::BadName, "refusing to extract " + memberPath + ": " + why);
}

FormatError systemError(int err, const std::string& what) {
  return makeError(errorKindFromErrno(err), what + ": " + std::strerror(err));
}

bool isDriveLetter(const std::string& part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

struct timespec timeOf(int64_t unixTime) {
  struct timespec t {};
  t.tv_sec = time_t(unixTime);
  return t;
}

// Empty pieces are kept so that callers can reject them: "a//b" gives "a", "", "b". Even an empty
// path gives one empty piece, so front() is valid on the result.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t sep = path.find_first_of("/\\", start);
    parts.push_back(path.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return parts;
}

// Length of an absolute prefix: separators, a drive letter or a volume
// component ("Work:" followed by a separator), and the separators after it.
size_t absolutePrefixLength(const std::string& path) {
  auto separators = [&](size_t at) {
    while (at < path.size() && (path[at] == '/' || path[at] == '\\')) ++at;
    return at;
  };
  size_t at = separators(0);
  // The drive letter may follow separators: in "/C:/x" it is found at 1 and the prefix ends at 4,
  // leaving "x".
  if (isDriveLetter(path.substr(at, 2))) return separators(at + 2);
  const size_t sep = path.find_first_of("/\\", at);
  // At least one character must precede the colon. "Work:/dir" has its separator at 5 and gives 6;
  // "Work:dir" has no separator and gives 0.
  if (sep != std::string::npos && sep > at + 1 && path[sep - 1] == ':') return separators(sep);
  return at;
}

}  // namespace

std::optional<std::vector<std::string>> safeMemberComponents(const std::string& memberPath,
                                                             FormatError* error) {
  auto fail = [&](const char* why) -> std::optional<std::vector<std::string>> {
    if (error) *error = refuse(memberPath, why);
    return std::nullopt;
  };
  if (memberPath.empty()) return fail("the name is empty");
  if (memberPath.find('\0') != std::string::npos) return fail("the name holds a NUL byte");
  std::string path = memberPath;
  // Only one separator is taken off: "a/" passes as "a", but "a//" still ends in an empty
  // component and is refused.
  if (path.back() == '/' || path.back() == '\\') path.pop_back();  // a folder's own mark
  const std::vector<std::string> parts = splitPath(path);
  // A leading separator shows up as an empty first piece. Testing it before the loop reports an
  // absolute name rather than an empty component.
  if (parts.front().empty()) return fail("the name is absolute");
  if (isDriveLetter(parts.front())) return fail("the name starts with a drive letter");
  std::vector<std::string> kept;
  for (const auto& part : parts) {
    if (part.empty()) return fail("the name has an empty component");
    if (part == "..") return fail("the name has a \"..\" component");
    if (part != ".") kept.push_back(part);
  }
  // A name such as "." ends here. Callers rely on a non-empty result when they use back() and
  // size() - 1.
  if (kept.empty()) return fail("the name has no components");
  return kept;
}

ExtractName extractionName(const std::string& memberPath) {
  ExtractName name;
  const size_t prefix = absolutePrefixLength(memberPath);
  name.stripped = memberPath.substr(0, prefix);
  std::string rest = memberPath.substr(prefix);
  if (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.pop_back();
  std::vector<std::string> kept;
  for (const std::string& part : splitPath(rest)) {
    // Nothing is left after the prefix, as with "/": leave the loop so that the refusal says there
    // are no components.
    if (part.empty() && rest.empty()) break;
    if (part.empty()) {
      name.refusal = "the name has an empty component";
      return name;
    }
    if (part == ".") continue;
    // `kept` works as a stack. "a/../b" pushes "a", pops it and pushes "b"; "a/../../b" finds the
    // stack empty at the second ".." and is refused.
    if (part == "..") {
      if (kept.empty()) {
        name.refusal = "the name climbs out of the target folder";
        return name;
      }
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  if (kept.empty()) {
    name.refusal = "the name has no components";
    return name;
  }
  // The path is filled in only here, so it is still empty on each refusal above.
  for (const std::string& part : kept) name.path += (name.path.empty() ? "" : "/") + part;
  return name;
}

// For a link at "sub/dir/l" the depth is 2, so "../../x" is accepted and "../../../x" is not.
// Counting '/' relies on linkPath having no "." or empty components, the form extractionName()
// produces.
bool linkStaysInside(const std::string& linkPath, const std::string& target) {
  if (target.empty() || absolutePrefixLength(target) != 0) return false;
  // Folders above the link, up to the target folder.
  size_t depth = size_t(std::count(linkPath.begin(), linkPath.end(), '/'));
  bool climbing = true;
  for (const std::string& part : splitPath(target)) {
    if (part == "..") {
      if (!climbing || depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      // From the first real name on, a further ".." is refused, while "." and empty pieces change
      // nothing.
      climbing = false;
    }
  }
  return true;
}

std::unique_ptr<ExtractTarget> ExtractTarget::open(const std::string& hostDir, FormatError* error) {
  // Without O_NOFOLLOW here, the target folder itself may be reached through a symbolic link; only
  // the components below it may not.
  int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = systemError(errno, "cannot open the folder " + hostDir);
    return nullptr;
  }
  return std::unique_ptr<ExtractTarget>(new ExtractTarget(fd, hostDir));
}

ExtractTarget::~ExtractTarget() { ::close(fd_); }

// Returns a descriptor the caller must close. With a count of 0 it is a duplicate of the target
// folder's own.
int ExtractTarget::openParent(const std::vector<std::string>& components, size_t count, bool create,
                              const std::string& memberPath, FormatError* error) {
  // The loop closes each folder once the next is open, so it starts from a duplicate and leaves
  // fd_ open for later calls.
  int current = ::dup(fd_);
  if (current < 0) {
    if (error) *error = systemError(errno, "cannot open " + hostDir_);
    return -1;
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = components[i];
    int nextFd = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (nextFd < 0 && errno == ENOENT && create) {
      // EEXIST is accepted because another process may have made the entry in between; the second
      // openat still rejects it if it is a link or not a folder.
      if (::mkdirat(current, part.c_str(), 0777) != 0 && errno != EEXIST) {
        int err = errno;
        ::close(current);
        if (error) *error = systemError(err, "cannot create the folder for " + memberPath);
        return -1;
      }
      nextFd = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (nextFd < 0) {
      // Saved first, since fstatat and close can change errno.
      int err = errno;
      struct stat st {};
      // The errno from openat does not reliably tell a link from a plain file, so the entry itself
      // is examined to choose the message.
      bool link = ::fstatat(current, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      ::close(current);
      if (error) {
        if (link) *error = refuse(memberPath, "\"" + part + "\" is a symbolic link");
        else if (err == ENOTDIR) *error = refuse(memberPath, "\"" + part + "\" is not a folder");
        else *error = systemError(err, "cannot open the folder for " + memberPath);
      }
      return -1;
    }
    ::close(current);
    current = nextFd;
  }
  return current;
}

// `dir` belongs to this function until the ExtractedFile takes it over; each failure path after
// openParent() closes it.
std::unique_ptr<ExtractedFile> ExtractTarget::createFile(const std::string& memberPath, bool overwrite,
                                                         FormatError* error) {
  auto components = safeMemberComponents(memberPath, error);
  if (!components) return nullptr;
  int dir = openParent(*components, components->size() - 1, true, memberPath, error);
  if (dir < 0) return nullptr;
  const std::string& leaf = components->back();
  struct stat st {};
  // Looks at the entry itself, not at what a link points to. If the lookup fails, creation goes
  // ahead and reports any real problem.
  if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    FormatError e;
    if (S_ISLNK(st.st_mode)) e = refuse(memberPath, "a symbolic link of that name exists");
    else if (S_ISDIR(st.st_mode)) e = refuse(memberPath, "a folder of that name exists");
    else if (!S_ISREG(st.st_mode)) e = refuse(memberPath, "a special file of that name exists");
    else if (!overwrite) e = makeError(ErrorKind::Io, "the file " + memberPath + " already exists");
    if (e) {
      ::close(dir);
      if (error) *error = e;
      return nullptr;
    }
  }
  // Written under a temporary name and renamed when complete, so a damaged
  // member never replaces a good file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = ".lzh-" + std::to_string(::getpid()) + "-" +
                            std::to_string(temporaryCounter.fetch_add(1)) + ".part";
    // O_EXCL fails on any existing entry, links included, so the data always goes into a new file.
    // The umask narrows 0666.
    int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::string hostPath = hostDir_;
      for (const auto& c : *components) hostPath += "/" + c;
      auto file = std::unique_ptr<ExtractedFile>(new ExtractedFile(dir, leaf, fd, hostPath));
      file->temporary_ = temporary;
      file->overwrite_ = overwrite;
      return file;
    }
    // A name already taken, perhaps left by an earlier process with the same id, is worth another
    // try with the next counter value; other errors would only repeat.
    if (errno != EEXIST) break;
  }
  int err = errno;
  ::close(dir);
  if (error) *error = systemError(err, "cannot create " + memberPath);
  return nullptr;
}

FormatError ExtractTarget::createSymlink(const std::string& memberPath, const std::string& target) {
  FormatError error;
  auto components = safeMemberComponents(memberPath, &error);
  if (!components) return error;
  int dir = openParent(*components, components->size() - 1, true, memberPath, &error);
  if (dir < 0) return error;
  const std::string& leaf = components->back();
  // symlinkat does not replace an existing entry, so a name already in use comes back as an error.
  if (::symlinkat(target.c_str(), dir, leaf.c_str()) != 0)
    error = systemError(errno, "cannot create the link " + memberPath);
  ::close(dir);
  return error;
}

FormatError ExtractTarget::createDirectory(const std::string& memberPath) {
  FormatError error;
  auto components = safeMemberComponents(memberPath, &error);
  if (!components) return error;
  // Passing the full count makes the walk create or open the last component too, so a link
  // standing there is refused like one higher up.
  int fd = openParent(*components, components->size(), true, memberPath, &error);
  if (fd >= 0) ::close(fd);
  return error;
}

FormatError ExtractTarget::setDirectoryTime(const std::string& memberPath, int64_t mtime) {
  FormatError error;
  auto components = safeMemberComponents(memberPath, &error);
  if (!components) return error;
  // Nothing is created here: a folder that is missing gives an error.
  int fd = openParent(*components, components->size(), false, memberPath, &error);
  if (fd < 0) return error;
  struct timespec times[2] = {timeOf(mtime), timeOf(mtime)};
  if (::futimens(fd, times) != 0) error = systemError(errno, "cannot set the time of " + memberPath);
  ::close(fd);
  return error;
}

// Only builds text and does not touch the file system, so a path returned here need not exist.
std::optional<std::string> ExtractTarget::hostPathOf(const std::string& memberPath, FormatError* error) const {
  auto components = safeMemberComponents(memberPath, error);
  if (!components) return std::nullopt;
  std::string path = hostDir_;
  for (const auto& c : *components) path += "/" + c;
  return path;
}

// Takes ownership of both descriptors. dirFd stays open for the object's whole life because the
// rename and the removal are relative to it.
ExtractedFile::ExtractedFile(int dirFd, std::string leaf, int fd, std::string hostPath)
    : dirFd_(dirFd), leaf_(std::move(leaf)), fd_(fd), hostPath_(std::move(hostPath)) {
  buffer_.reserve(kFileBuffer);
}

ExtractedFile::~ExtractedFile() {
  // Does nothing after finish(), which has already reset fd_ and temporary_. It must come before
  // dirFd_ is closed, as unlinkat needs it.
  discard();
  ::close(dirFd_);
}

bool ExtractedFile::writeAll(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = systemError(errno, "cannot write " + hostPath_);
      return false;
    }
    done += size_t(n);
  }
  return true;
}

bool ExtractedFile::flush() {
  bool ok = writeAll(buffer_.data(), buffer_.size());
  // Emptied even on failure; error_ is then set and write() refuses more data.
  buffer_.clear();
  return ok;
}

bool ExtractedFile::write(const uint8_t* data, size_t size) {
  if (fd_ < 0 || error_) return false;
  // Buffered bytes go out first so that a large block written directly cannot overtake them. With
  // 60000 bytes held, 10000 more would exceed 65536, so the buffer is flushed and then holds just
  // the new 10000.
  if (buffer_.size() + size > kFileBuffer && !flush()) return false;
  if (size >= kFileBuffer) return writeAll(reinterpret_cast<const char*>(data), size);
  buffer_.append(reinterpret_cast<const char*>(data), size);
  return true;
}

// Ends the object's use whatever the result: the descriptor is closed, and a second call returns
// an error. Each step is skipped once error_ is set, so the first failure is the one reported.
FormatError ExtractedFile::finish(int64_t mtime, std::optional<uint16_t> unixMode) {
  if (fd_ < 0) return makeError(ErrorKind::Io, "the file " + hostPath_ + " is already closed");
  if (!error_) flush();
  // Type, set-id and sticky bits are masked off: a stored 0100755 becomes 0755.
  if (!error_ && unixMode && ::fchmod(fd_, mode_t(*unixMode & 0777)) != 0)
    error_ = systemError(errno, "cannot set the mode of " + hostPath_);
  struct timespec times[2] = {timeOf(mtime), timeOf(mtime)};
  // Has to follow flush(), because writing data would move the modification time again.
  if (!error_ && ::futimens(fd_, times) != 0) error_ = systemError(errno, "cannot set the time of " + hostPath_);
  // close can report a delayed write error, so it is checked before the rename puts the file in
  // place.
  if (::close(fd_) != 0 && !error_) error_ = systemError(errno, "cannot write " + hostPath_);
  fd_ = -1;
  if (!error_) {
    // Without overwrite, the kernel itself refuses if an entry of that name has appeared since
    // createFile() looked.
    int rc = overwrite_ ? ::renameat(dirFd_, temporary_.c_str(), dirFd_, leaf_.c_str())
                        : ::renameat2(dirFd_, temporary_.c_str(), dirFd_, leaf_.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && !overwrite_ && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without RENAME_NOREPLACE: check, then rename.
      struct stat st {};
      if (::fstatat(dirFd_, leaf_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // `rc` is still nonzero here, so the message below reports an existing file instead of the
        // unsupported flag.
        errno = EEXIST;
      } else {
        rc = ::renameat(dirFd_, temporary_.c_str(), dirFd_, leaf_.c_str());
      }
    }
    if (rc != 0) error_ = systemError(errno, "cannot create " + hostPath_);
  }
  if (error_) ::unlinkat(dirFd_, temporary_.c_str(), 0);
  temporary_.clear();
  return error_;
}

void ExtractedFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Clearing the name makes repeated calls harmless, including the one from the destructor.
  if (!temporary_.empty()) {
    ::unlinkat(dirFd_, temporary_.c_str(), 0);
    temporary_.clear();
  }
}

}  // namespace ravolk::unlha
