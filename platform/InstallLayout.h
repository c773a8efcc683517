// Where the program's own parts stand once installed: the archiver library,
// the help file and Qt's Japanese translations. Each is looked for relative to
// the running program first, so that a moved prefix keeps working, then at the
// prefix the program was built for. In a build tree they stand beside the
// program, which is looked at before both.
#pragma once

#include <string>
#include <vector>

namespace ravolk::platform {

inline constexpr const char* kArchiverLibraryFile = "libunlha32.so";

enum class InstalledPart {
  ArchiverLibrary,  // libunlha32.so: <prefix>/<libdir>/ravolk
  DataFile,         // RAVOLK.HLP: <prefix>/<datadir>/ravolk
  QtTranslations,   // qtbase_ja.qm: <prefix>/<datadir>/qt6/translations
};

// The folder of the running program (/proc/self/exe), empty when unknown.
std::string programDirectory();

// The folders to look in for a part, in order; the build tree's (the
// program's folder) first, except for Qt's translations, which the build
// tree does not hold.
std::vector<std::string> installedPartFolders(InstalledPart part);

// The first of those folders that holds `fileName`, or empty.
std::string findInstalledPart(InstalledPart part, const std::string& fileName);

}  // namespace ravolk::platform
