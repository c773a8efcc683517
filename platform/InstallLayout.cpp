/*
 * Works out where an installed part can be, from the real path of the running program and from
 * folders fixed at build time. installedPartFolders puts the candidates in order, and
 * findInstalledPart returns the first that holds the file. When the program's folder is unknown,
 * the candidates built from it drop out and the fixed folder remains.
 */
#include "platform/InstallLayout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace ravolk::platform {

namespace {

// Set by the build from the install layout: each part's folder relative to the
// programs' folder, and the same folder under the configured prefix.
constexpr const char* kLibraryFromPrograms = RAVOLK_LIBRARY_FROM_PROGRAMS;
constexpr const char* kLibraryFolder = RAVOLK_LIBRARY_FOLDER;
constexpr const char* kDataFromPrograms = RAVOLK_DATA_FROM_PROGRAMS;
constexpr const char* kDataFolder = RAVOLK_DATA_FOLDER;
constexpr const char* kQtTranslationsFromPrograms = RAVOLK_QT_TRANSLATIONS_FROM_PROGRAMS;
constexpr const char* kQtTranslationsFolder = RAVOLK_QT_TRANSLATIONS_FOLDER;

// folder/relative with "." and ".." taken out, and no trailing slash.
std::string joined(const std::string& folder, const std::string& relative) {
  // Without this, an unknown program folder would leave a path relative to the current directory.
  // For "/usr/bin" and "../lib/x" the result is "/usr/lib/x".
  if (folder.empty()) return {};
  std::string path = (std::filesystem::path(folder) / relative).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// stat follows links, so a link to a regular file counts, while a folder of that name does not.
bool isFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string programDirectory() {
  std::string exe(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
  // readlink cuts a long path without an error, so a completely filled buffer is treated as a
  // failure. It adds no NUL either, hence the resize to the returned length.
  if (length <= 0 || static_cast<std::size_t>(length) >= exe.size()) return {};
  exe.resize(static_cast<std::size_t>(length));
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::vector<std::string> installedPartFolders(InstalledPart part) {
  const std::string programs = programDirectory();
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& folder) {
    if (!folder.empty()) folders.push_back(folder);
  };
  switch (part) {
    case InstalledPart::ArchiverLibrary:
      add(programs);
      add(joined(programs, kLibraryFromPrograms));
      add(kLibraryFolder);
      break;
    case InstalledPart::DataFile:
      add(programs);
      add(joined(programs, kDataFromPrograms));
      add(kDataFolder);
      break;
    case InstalledPart::QtTranslations:
      add(joined(programs, kQtTranslationsFromPrograms));
      add(kQtTranslationsFolder);
      break;
  }
  return folders;
}

// Returns the folder, not the file's path; the caller adds the name.
std::string findInstalledPart(InstalledPart part, const std::string& fileName) {
  for (const std::string& folder : installedPartFolders(part))
    if (isFile(joined(folder, fileName))) return folder;
  return {};
}

}  // namespace ravolk::platform
