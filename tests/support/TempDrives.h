// Drives of its own for one test: C: and D: are fresh temporary folders,
// E: points at a folder that does not exist (a drive that is not ready).
// The drive map is rebuilt from them; the environment, the working
// directory and the map are restored at the end.
#pragma once

#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace ravolk::test {

class TempDrives {
 public:
  TempDrives();
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // The temporary host folder that holds the drive roots.
  const std::string& folder() const { return dir_.path(); }
  // The host folder of a drive root ('C', 'D' or 'E').
  std::string root(char letter) const;
  // "C:\A\B" -> host path, component by component as spelled (no lookup).
  std::string hostPath(const std::string& windowsPath) const;
  // Creates the folder and its parents.
  void makeFolder(const std::string& windowsPath) const;
  // Creates the file (and its folder) with the given bytes.
  void writeFile(const std::string& windowsPath, const std::string& bytes = {}) const;

 private:
  TempDir dir_;
  std::optional<std::string> savedDrives_;
  std::string savedCwd_;
};

}  // namespace ravolk::test
