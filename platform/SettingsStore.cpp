#include "platform/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/IniText.h"
#include "platform/Utf8.h"

namespace ravolk::platform {

namespace {

// The application name becomes a file name: it must not reach outside the
// folder or collide with the temporary files written beside it.
bool isValidApplication(const std::string& application) {
  return !application.empty() && application[0] != '.' && isValidUtf8(application) &&
         application.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::string defaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/ravolk";
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] == '/' ? home : "";
  if (base.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) base = entry->pw_dir;
  }
  return base + "/.config/ravolk";
}

// Creates the folder and the missing folders above it, private to the user.
bool makeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
    return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Serialises the changes of every store on one folder, in this process and
// in others, so that two programs closing at once do not lose each other's
// keys. The lock is on the folder itself: no lock file is left behind.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_;
};

enum class ReadResult { Missing, Read, Failed };

struct FileContent {
  std::string text;
  std::string error;  // why it could not be read
};

ReadResult readFile(const std::string& path, FileContent& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    out.error = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.error = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  out.text.clear();
  char buffer[8192];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) out.text.append(buffer, static_cast<std::size_t>(got));
  if (got < 0) out.error = std::strerror(errno);
  ::close(fd);
  return got < 0 ? ReadResult::Failed : ReadResult::Read;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The application's settings, or why the file cannot be read as text (it
// is then left exactly as it is). A missing file holds no settings.
struct Loaded {
  std::optional<ini::Document> document;
  std::string problem;  // when there is no document
};

Loaded load(const std::string& path) {
  FileContent content;
  switch (readFile(path, content)) {
    case ReadResult::Missing:
      return {ini::Document{}, {}};
    case ReadResult::Failed:
      return {std::nullopt, path + ": " + content.error};
    case ReadResult::Read:
      break;
  }
  auto document = ini::parse(content.text);
  if (!document) return {std::nullopt, path + ": not UTF-8 text"};
  return {std::move(document), {}};
}

// A temporary file of a writer that was killed before its rename. Called
// under the folder lock, when no other writer can be busy with one.
void removeStaleTemporaries(const std::string& folder, const std::string& application) {
  const std::string prefix = "." + application + ".ini.";
  DIR* handle = ::opendir(folder.c_str());
  if (!handle) return;
  while (const dirent* entry = ::readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      ::unlinkat(::dirfd(handle), entry->d_name, 0);
  }
  ::closedir(handle);
}

bool replaceFile(const std::string& folder, const std::string& path, const std::string& text) {
  std::string temporary = path + ".XXXXXX";
  const auto slash = temporary.rfind('/');
  temporary.insert(slash + 1, ".");  // hidden while it is being written
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::string folder) : folder_(std::move(folder)) {}

std::string IniSettingsStore::folder() const { return folder_.empty() ? defaultFolder() : folder_; }

std::string IniSettingsStore::filePath(const std::string& application) const {
  return folder() + "/" + application + ".ini";
}

std::string IniSettingsStore::read(const std::string& application, const std::string& section,
                                   const std::string& key, const std::string& defaultValue) {
  if (!isValidApplication(application) || !ini::isValidSection(section) || !ini::isValidKey(key))
    return defaultValue;
  const auto loaded = load(filePath(application));
  if (!loaded.document) return defaultValue;
  const std::string* value = loaded.document->find(section, key);
  return value ? *value : defaultValue;
}

bool IniSettingsStore::write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& value) {
  if (!isValidApplication(application) || !ini::isValidSection(section) ||
      !ini::isValidKey(key) || !ini::isValidValue(value))
    return false;
  const std::string where = folder();
  if (!makeFolders(where)) return false;
  const FolderLock lock(where);
  if (!lock.locked()) return false;
  removeStaleTemporaries(where, application);
  const std::string path = filePath(application);
  auto loaded = load(path);
  if (!loaded.document) return false;  // what cannot be read is never overwritten
  loaded.document->set(section, key, value);
  return replaceFile(where, path, ini::serialize(*loaded.document));
}

std::string IniSettingsStore::unreadableReason(const std::string& application) {
  if (!isValidApplication(application)) return {};
  return load(filePath(application)).problem;
}

bool IniSettingsStore::deleteApplication(const std::string& application) {
  if (!isValidApplication(application)) return false;
  const std::string where = folder();
  const FolderLock lock(where);
  if (!lock.locked() || ::unlink(filePath(application).c_str()) != 0) return false;
  syncFolder(where);
  return true;
}

}  // namespace ravolk::platform
