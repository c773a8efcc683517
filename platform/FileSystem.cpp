#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/DriveMap.h"
#include "platform/InstallLayout.h"

namespace ravolk::platform {

std::optional<std::string> findEntryName(const std::string& windowsPath) {
  const auto found = DriveMap::instance().lookup(windowsPath);
  if (!found || !found->exists) return std::nullopt;
  const auto& path = found->windowsPath;
  if (path.size() <= 3) return std::nullopt;  // a drive root is no directory entry
  return path.substr(path.rfind('\\') + 1);
}

std::optional<DiskSpace> diskSpace(char driveLetter) {
  const DriveMap& map = DriveMap::instance();
  if (!map.isReady(driveLetter)) return std::nullopt;
  const auto root = map.toHost(std::string{driveLetter, ':', '\\'});
  struct statvfs info;
  if (!root || ::statvfs(root->c_str(), &info) != 0) return std::nullopt;
  DiskSpace space;
  space.sectorsPerCluster = 1;
  space.bytesPerSector = info.f_frsize ? info.f_frsize : info.f_bsize;
  space.freeClusters = info.f_bavail;
  return space;
}

std::string systemDirectoryHost() {
  if (const char* configured = std::getenv("RAVOLK_SYSTEM_DIR"); configured && *configured) {
    std::string folder = configured;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const std::string installed = findInstalledPart(InstalledPart::ArchiverLibrary, kArchiverLibraryFile);
  // Without the library anywhere, the program's folder stands as the system
  // folder, where the check then finds nothing.
  return installed.empty() ? programDirectory() : installed;
}

bool isDirectory(const std::string& windowsPath) {
  const auto found = DriveMap::instance().lookup(windowsPath);
  struct stat st;
  return found && found->exists && ::stat(found->hostPath.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool isReadableFile(const std::string& windowsPath) {
  const auto found = DriveMap::instance().lookup(windowsPath);
  if (!found || !found->exists) return false;
  const int fd = ::open(found->hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  // Only a regular file: a device or a pipe given as a job list would never
  // end or block the reader.
  const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return isFile;
}

bool makeDirectory(const std::string& windowsPath) {
  const auto found = DriveMap::instance().lookup(windowsPath);
  if (!found || found->exists || found->windowsPath.size() <= 3) return false;
  return ::mkdir(found->hostPath.c_str(), 0777) == 0;
}

}  // namespace ravolk::platform
