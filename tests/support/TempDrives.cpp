/*
 * Gives a test its own drive map by pointing RAVOLK_DRIVES at temporary folders, then translates
 * drive paths to host paths for creating files there. The constructor saves the environment and
 * working directory before changing anything, and the destructor puts them back. DriveMap has to
 * be reset after each change of the variable.
 */
#include "tests/support/TempDrives.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/DriveMap.h"

namespace ravolk::test {

TempDrives::TempDrives() {
  // Left without a value when the variable is unset, so the destructor can tell that from an empty
  // one.
  if (const char* old = std::getenv("RAVOLK_DRIVES")) savedDrives_ = old;
  savedCwd_ = std::filesystem::current_path().string();
  makeHostFolders(root('C'));
  makeHostFolders(root('D'));
  const std::string drives = "C=" + root('C') + ";D=" + root('D') + ";E=" + root('E');
  ::setenv("RAVOLK_DRIVES", drives.c_str(), 1);
  platform::DriveMap::reset();
}

TempDrives::~TempDrives() {
  // Runs before dir_ is destroyed, so the process has left the temporary folder by the time it is
  // deleted.
  if (::chdir(savedCwd_.c_str()) != 0) {
    // The folder the test started in is gone; nothing better to go back to.
  }
  if (savedDrives_)
    ::setenv("RAVOLK_DRIVES", savedDrives_->c_str(), 1);
  else
    ::unsetenv("RAVOLK_DRIVES");
  platform::DriveMap::reset();
}

std::string TempDrives::root(char letter) const {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper == 'E') return dir_.path() + "/drive-E-missing";
  return dir_.path() + "/drive-" + upper;
}

// For example "D:\A\B\" becomes the root of D plus "/A/B", and "C:" or "C:\" gives the bare root.
// "C:A" is treated like "C:\A".
std::string TempDrives::hostPath(const std::string& windowsPath) const {
  if (windowsPath.size() < 2 || windowsPath[1] != ':')
    throw std::invalid_argument("not a drive path: " + windowsPath);
  std::string host = root(windowsPath[0]);
  std::string rest = windowsPath.substr(2);
  for (char& c : rest)
    if (c == '\\') c = '/';
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (!rest.empty() && rest[0] != '/') rest.insert(0, "/");
  return host + rest;
}

void TempDrives::makeFolder(const std::string& windowsPath) const {
  makeHostFolders(hostPath(windowsPath));
}

void TempDrives::writeFile(const std::string& windowsPath, const std::string& bytes) const {
  writeHostFile(hostPath(windowsPath), bytes);
}

}  // namespace ravolk::test
