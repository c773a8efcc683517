/*
 * Converts and splits paths by text alone, apart from the drive map lookup: nothing here checks
 * the disk, and "." and ".." parts stay as written.
 */
#include "unlha/archiver/HostPath.h"

#include <cctype>

#include "platform/DriveMap.h"

namespace ravolk::unlha {

std::optional<std::string> hostPathOf(const std::string& path) {
  // Only the first two characters are tested, so "C:x" counts as a drive path just like "C:\x".
  const bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                        std::isalpha(static_cast<unsigned char>(path[0]));
  if (hasDrive) return platform::DriveMap::instance().toHost(path);
  std::string host = path;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

std::string parentOf(const std::string& hostPath) {
  std::string p = hostPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

std::string lastComponentOf(const std::string& hostPath) {
  std::string p = hostPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  // For "/" this is substr(1) of a single character, so the name comes back empty.
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  // An empty folder leaves the name relative, and back() below needs a non-empty string.
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace ravolk::unlha
