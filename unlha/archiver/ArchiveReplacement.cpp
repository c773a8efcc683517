#include "unlha/archiver/ArchiveReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <cstring>

#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/archiver/TempFiles.h"

namespace ravolk::unlha {
namespace {

// Fixed slots a signal handler can read without locks or allocation.
constexpr int kSlots = 8;
constexpr size_t kSlotPath = 4096;
char pendingPaths[kSlots][kSlotPath];
std::atomic<bool> pendingUsed[kSlots];

// Claims a free slot by compare-and-exchange, so two threads cannot take the same one. A path must
// fit with its terminating null, so 4095 bytes is the longest. With -1 the file is merely absent
// from the table: makeTemp goes on, and removeTemp works from the path, not the slot.
int registerPending(const std::string& path) {
  if (path.size() >= kSlotPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (pendingUsed[i].compare_exchange_strong(expected, true)) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
      return i;
    }
  }
  return -1;
}

void unregisterPending(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    if (pendingUsed[i].load() && path == pendingPaths[i]) pendingUsed[i].store(false);
  }
}

std::string errnoText(int err) { return std::strerror(err); }

// Closing the descriptor gives up the lock. The -1 makes a second call do nothing, which lets
// commit and the destructor both call this.
void releaseLock(int& lockFd) {
  if (lockFd >= 0) ::close(lockFd);
  lockFd = -1;
}

// A locked temporary file in `folder` that only this process knows the name of.
int makeTemp(const std::string& folder, std::string& path, int& lockFd) {
  const int fd = createLockedTemp(folder, path, lockFd);
  if (fd >= 0) registerPending(path);
  return fd;
}

// Removes the file (if a path is given) and then gives up its lock.
void removeTemp(std::string& path, int& lockFd) {
  // The lock is held until the name is gone, so the file is not seen as an unlocked leftover while
  // it still exists.
  if (!path.empty()) {
    ::unlink(path.c_str());
    unregisterPending(path);
  }
  releaseLock(lockFd);
}

// The file a chain of symbolic links ends at (the path itself when it is
// no link), so that the real archive is replaced and the links stay.
std::string followLinks(std::string path) {
  // The hop limit ends a loop of links. A path that does not exist is returned as it is, so a
  // dangling link leads to the place where the new archive will be created.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    // readlink adds no terminating null; its result is the length, and the buffer is cut to it.
    target.resize(static_cast<size_t>(n));
    // A relative target counts from the folder of the link, not from the current folder of the
    // process.
    path = target[0] == '/' ? target : joinPath(parentOf(path), target);
  }
  return path;  // a loop: opening the archive reports it
}

// Makes a rename in the folder durable. EINVAL counts as success, since some file systems cannot
// sync a folder at all.
bool fsyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

}  // namespace

// EFBIG is grouped with the full disk: in each of the first three cases the data does not fit
// where it was to go.
int returnCodeForWriteErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return kReadOnly;
    default:
      return kCannotWrite;
  }
}

void removePendingTempFiles() {
  for (int i = 0; i < kSlots; ++i) {
    // Only atomic loads and unlink are used, both allowed in a signal handler. The slots stay
    // marked, as the table is not needed once the process ends.
    if (pendingUsed[i].load()) ::unlink(pendingPaths[i]);
  }
}

// Uncommitted, the temporary file is deleted here. The file beside the archive only has its lock
// released, because copyBesideTarget and commit delete that file themselves when they fail.
ArchiveReplacement::~ArchiveReplacement() {
  if (!committed_) {
    sink_.reset();
    removeTemp(tempPath_, tempLock_);
  }
  releaseLock(tempLock_);
  releaseLock(besideLock_);
}

int ArchiveReplacement::check(const std::string& archiveHost, const std::string& workDir,
                              std::unique_ptr<ArchiveReplacement>& out, std::string* error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<ArchiveReplacement> r(new ArchiveReplacement());
  r->archive_ = followLinks(archiveHost);
  const std::string targetDir = parentOf(r->archive_);
  // A bare file name has an empty parent, which stat and access would reject; "." stands in for
  // it.
  const std::string targetDirShown = targetDir.empty() ? "." : targetDir;

  struct stat st;
  if (::stat(targetDirShown.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "output folder not found: " + targetDirShown;
    return kCannotWrite;
  }
  // Refuse a read-only destination before any work is done.
  if (::access(targetDirShown.c_str(), W_OK) != 0) {
    // Saved at once, because building the message may change errno.
    const int err = errno;
    *error = "cannot write to " + targetDirShown + ": " + errnoText(err);
    return returnCodeForWriteErrno(err);
  }
  // The umask can only be read by setting it, so it is set to 0 and put straight back. With a
  // umask of 022 a new archive gets 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  r->finalMode_ = 0666 & ~mask;
  if (::stat(r->archive_.c_str(), &st) == 0) {
    // A file marked read-only is not replaced behind its owner's back, even
    // by a user (root) whom the permission bits do not stop.
    if ((st.st_mode & 0222) == 0) {
      *error = "the archive is read-only: " + r->archive_;
      return kReadOnly;
    }
    // Keeps the permission, set-id and sticky bits of the old archive and drops the file type
    // bits.
    r->finalMode_ = st.st_mode & 07777;
  }

  if (!workDir.empty() && (::stat(workDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    *error = "work folder not found: " + workDir;
    return kTempFile;
  }
  r->tempFolder_ = workDir.empty() ? targetDir : workDir;
  out = std::move(r);
  return kOk;
}

int ArchiveReplacement::createTemp(std::string* error) {
  if (sink_) return kOk;  // adopted
  const std::string targetDir = parentOf(archive_);
  const std::string& folder = tempFolder_;
  removeLeftoverTemps(folder);
  if (folder != targetDir) removeLeftoverTemps(targetDir);
  const int fd = makeTemp(folder, tempPath_, tempLock_);
  if (fd < 0) {
    const int err = errno;
    *error = "cannot create a temporary archive in " + (folder.empty() ? "." : folder) + ": " +
             errnoText(err);
    const int code = returnCodeForWriteErrno(err);
    return code == kCannotWrite ? kTempFile : code;
  }
  sink_ = std::make_unique<FileSink>(fd, tempPath_);
  return kOk;
}

bool ArchiveReplacement::adoptTemp(std::unique_ptr<ArchiveReplacement> early) {
  if (!early || !early->sink_ || sink_ || early->archive_ != archive_ || early->tempFolder_ != tempFolder_)
    return false;
  tempPath_ = std::move(early->tempPath_);
  early->tempPath_.clear();
  sink_ = std::move(early->sink_);
  tempLock_ = early->tempLock_;
  early->tempLock_ = -1;
  return true;
}

bool ArchiveReplacement::tempFileId(dev_t& device, ino_t& inode) const {
  struct stat st;
  if (!sink_ || ::stat(tempPath_.c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

int ArchiveReplacement::begin(const std::string& archiveHost, const std::string& workDir,
                              std::unique_ptr<ArchiveReplacement>& out, std::string* error) {
  std::unique_ptr<ArchiveReplacement> r;
  if (int code = check(archiveHost, workDir, r, error)) return code;
  if (int code = r->createTemp(error)) return code;
  out = std::move(r);
  return kOk;
}

// Copies the finished archive into the archive's own folder, because rename cannot cross file
// systems. On success `besidePath` names a synced, closed file whose lock is still held, ready for
// the rename in commit.
int ArchiveReplacement::copyBesideTarget(std::string& besidePath, std::string* error) {
  const int in = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *error = "cannot reopen " + tempPath_ + ": " + errnoText(errno);
    return kCannotWrite;
  }
  const int outFd = makeTemp(parentOf(archive_), besidePath, besideLock_);
  if (outFd < 0) {
    const int err = errno;
    ::close(in);
    *error = "cannot create a file beside " + archive_ + ": " + errnoText(err);
    return returnCodeForWriteErrno(err);
  }
  std::string buf(1 << 16, '\0');
  int code = kOk;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = "cannot read " + tempPath_ + ": " + errnoText(errno);
      code = kCannotRead;
      break;
    }
    ssize_t done = 0;
    // write may take less than it is given: of 65536 bytes it may accept 40000, and the next turn
    // then sends the other 25536. A result of 0 is treated as a full disk, which also keeps the
    // loop from spinning.
    while (done < n) {
      const ssize_t w = ::write(outFd, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const int err = w < 0 ? errno : ENOSPC;
        *error = "cannot write beside " + archive_ + ": " + errnoText(err);
        code = returnCodeForWriteErrno(err);
        break;
      }
      done += w;
    }
    // The break above leaves only the inner loop; this one ends the copying.
    if (code != kOk) break;
  }
  ::close(in);
  if (code == kOk) ::fchmod(outFd, finalMode_);  // a courtesy; the data is what matters
  // The data must be on the disk before the rename, or a crash could leave the archive's name on
  // an incomplete file.
  if (code == kOk && ::fsync(outFd) != 0) {
    const int err = errno;
    *error = "cannot flush " + besidePath + ": " + errnoText(err);
    code = returnCodeForWriteErrno(err);
  }
  // Some file systems report a failed write only at close, so its result counts too, unless an
  // earlier error is already being returned.
  if (::close(outFd) != 0 && code == kOk) {
    const int err = errno;
    *error = "cannot close " + besidePath + ": " + errnoText(err);
    code = returnCodeForWriteErrno(err);
  }
  if (code != kOk) {
    removeTemp(besidePath, besideLock_);
    besidePath.clear();
  }
  return code;
}

int ArchiveReplacement::flushToDisk(std::string* error) {
  flushed_ = true;
  const FormatError closed = sink_->close();
  if (closed) {
    *error = closed.message;
    return closed.kind == ErrorKind::NoSpace    ? kDiskFull
           : closed.kind == ErrorKind::ReadOnly ? kReadOnly
                                                : kCannotWrite;
  }
  return kOk;
}

int ArchiveReplacement::commit(std::string* error) {
  if (!flushed_) {
    if (int code = flushToDisk(error)) return code;
  }
  ::chmod(tempPath_.c_str(), finalMode_);

  const std::string targetDir = parentOf(archive_);
  if (::rename(tempPath_.c_str(), archive_.c_str()) == 0) {
    // The temporary name no longer exists after the rename, so its slot is freed without an
    // unlink.
    unregisterPending(tempPath_);
  } else if (errno == EXDEV) {
    // The work folder is on another file system. If the copy or its rename fails, the old archive
    // is still in place and the destructor removes the first temporary file.
    std::string beside;
    const int code = copyBesideTarget(beside, error);
    if (code != kOk) return code;
    if (::rename(beside.c_str(), archive_.c_str()) != 0) {
      const int err = errno;
      *error = "cannot replace " + archive_ + ": " + errnoText(err);
      removeTemp(beside, besideLock_);
      return returnCodeForWriteErrno(err);
    }
    unregisterPending(beside);
    releaseLock(besideLock_);
    // The copy in the work folder is now surplus. It has to go here, because the destructor
    // deletes nothing once committed_ is set.
    removeTemp(tempPath_, tempLock_);
  } else {
    const int err = errno;
    *error = "cannot replace " + archive_ + ": " + errnoText(err);
    return returnCodeForWriteErrno(err);
  }
  releaseLock(tempLock_);
  committed_ = true;
  // The result is ignored: the new archive is already in place, and an error code would tell the
  // caller that the old one had been kept.
  fsyncFolder(targetDir);
  return kOk;
}

}  // namespace ravolk::unlha
