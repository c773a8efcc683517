// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace ravolk::test {

class TempDir {
 public:
  TempDir();  // under $TMPDIR (or /tmp); the path has no symbolic links
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Removes a host path and everything below it; false when something stays.
bool removeAll(const std::string& hostPath);
// Creates a host folder and its missing parents.
void makeHostFolders(const std::string& hostPath);
void writeHostFile(const std::string& hostPath, const std::string& bytes);
std::string readHostFile(const std::string& hostPath);

}  // namespace ravolk::test
