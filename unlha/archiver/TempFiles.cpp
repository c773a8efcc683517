#include "unlha/archiver/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "unlha/archiver/HostPath.h"

namespace ravolk::unlha {
namespace {

constexpr std::string_view kPrefix = ".unlha.";
constexpr size_t kRandomLetters = 6;

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Takes the leftover away if it is still what the listing showed and no
// one holds it. The unlink happens under the lock, so a run that created
// the file a moment ago finds it unlinked once it gets the lock, and makes
// another (createLockedTemp).
void removeIfLeftOver(const std::string& path) {
  struct stat seen;
  if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid()) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace

bool isTemporaryArchiveName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLetters || name.substr(0, kPrefix.size()) != kPrefix) return false;
  for (char c : name.substr(kPrefix.size())) {
    if (!isLetterOrDigit(c)) return false;
  }
  return true;
}

int createLockedTemp(const std::string& folder, std::string& path, int& lockFd) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string pattern = joinPath(folder.empty() ? "." : folder, std::string(kPrefix) + "XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // A file system without locks (ENOLCK, say) keeps the file unlocked:
    // no run can then take the lock a removal needs, so it stays safe.
    while (lock >= 0 && ::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st;
    if (lock < 0 || ::fstat(lock, &st) != 0) {
      const int err = errno;
      if (lock >= 0) ::close(lock);
      ::close(fd);
      ::unlink(pattern.c_str());
      errno = err;
      return -1;
    }
    if (st.st_nlink == 0) {  // another run took it for a leftover before we locked it
      ::close(lock);
      ::close(fd);
      continue;
    }
    path = pattern;
    lockFd = lock;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void removeLeftoverTemps(const std::string& folder) {
  const std::string where = folder.empty() ? "." : folder;
  DIR* dir = ::opendir(where.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* ent = ::readdir(dir)) {
    if (isTemporaryArchiveName(ent->d_name)) names.emplace_back(ent->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) removeIfLeftOver(joinPath(where, name));
}

}  // namespace ravolk::unlha
