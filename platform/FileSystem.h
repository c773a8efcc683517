// File-system services the program needs, on Windows paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ravolk::platform {

// In place of FindFirstFileA: finds the directory entry the path names,
// matching each component exactly first and then ignoring letter case (no
// wildcards), and reports the last component's name as the file system
// stores it. Empty when there is no such entry.
std::optional<std::string> findEntryName(const std::string& windowsPath);

// In place of GetDiskFreeSpaceA for a drive root: the three numbers, 64-bit.
struct DiskSpace {
  uint64_t sectorsPerCluster = 0;
  uint64_t bytesPerSector = 0;
  uint64_t freeClusters = 0;
};
std::optional<DiskSpace> diskSpace(char driveLetter);

// In place of GetSystemDirectoryA: the host folder where the archiver
// library is installed, or RAVOLK_SYSTEM_DIR. That is the program's own folder
// in a build tree, <libdir>/ravolk once installed; the program's folder when
// the library is nowhere.
std::string systemDirectoryHost();

// These take any path DriveMap::resolve() accepts, host paths included.
bool isDirectory(const std::string& windowsPath);
// A regular file (or a link to one) that can be opened for reading.
bool isReadableFile(const std::string& windowsPath);
bool makeDirectory(const std::string& windowsPath);  // one level, parent must exist

}  // namespace ravolk::platform
