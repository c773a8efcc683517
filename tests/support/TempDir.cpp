/*
 * Creates and deletes a test's temporary folder and reads and writes whole files in binary, so
 * bytes are kept as given. Creating, reading and writing throw on failure, whereas removal reports
 * through its result because the destructor uses it.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace ravolk::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ravolk-test-XXXXXX";
  // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = fs::canonical(pattern).string();
}

TempDir::~TempDir() { removeAll(path_); }

bool removeAll(const std::string& hostPath) {
  std::error_code error;
  // Tests may leave folders without write or search permission behind.
  for (auto it = fs::recursive_directory_iterator(
           hostPath, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // The rights must be added before increment() tries to enter the folder. Symbolic links are
    // left out because permissions() follows them and would change a target outside the tree.
    if (it->is_directory(error) && !it->is_symlink(error))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::permissions(hostPath, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(hostPath, error);
  return !fs::exists(hostPath, error);
}

void makeHostFolders(const std::string& hostPath) { fs::create_directories(hostPath); }

void writeHostFile(const std::string& hostPath, const std::string& bytes) {
  fs::create_directories(fs::path(hostPath).parent_path());
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

std::string readHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + hostPath);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ravolk::test
