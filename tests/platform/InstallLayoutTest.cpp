#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/InstallLayout.h"

namespace ravolk::platform {
namespace {

// The folders the programs look in are plain absolute paths (no "." or ".."
// left from the relative install folders, no trailing slash): they are shown
// to users and turned into drive form as the system folder.
TEST(InstallLayout, CandidateFoldersAreNormalAbsolutePaths) {
  for (InstalledPart part :
       {InstalledPart::ArchiverLibrary, InstalledPart::DataFile, InstalledPart::QtTranslations}) {
    const auto folders = installedPartFolders(part);
    ASSERT_GE(folders.size(), 2u);
    for (const std::string& folder : folders) {
      const std::filesystem::path path(folder);
      EXPECT_TRUE(path.is_absolute()) << folder;
      EXPECT_EQ(path.lexically_normal().string(), folder) << folder;
      EXPECT_NE(folder.back(), '/') << folder;
    }
  }
}

// A build tree holds the library and the help file beside the program, and
// that folder is looked at first; a folder of that name is no file.
TEST(InstallLayout, BuildTreeFindsPartsBesideThePrograms) {
  EXPECT_EQ(programDirectory(), RAVOLK_TEST_BIN_DIR);
  EXPECT_EQ(installedPartFolders(InstalledPart::ArchiverLibrary).front(), RAVOLK_TEST_BIN_DIR);
  const std::string name = "install-layout-test-" + std::to_string(::getpid());
  const std::filesystem::path part = std::filesystem::path(RAVOLK_TEST_BIN_DIR) / name;
  EXPECT_EQ(findInstalledPart(InstalledPart::DataFile, name), "");
  std::filesystem::create_directory(part);
  EXPECT_EQ(findInstalledPart(InstalledPart::DataFile, name), "");
  std::filesystem::remove(part);
  { std::ofstream(part) << "x"; }
  EXPECT_EQ(findInstalledPart(InstalledPart::DataFile, name), RAVOLK_TEST_BIN_DIR);
  EXPECT_EQ(findInstalledPart(InstalledPart::QtTranslations, name), "")
      << "Qt's translations are not looked for in the build tree";
  std::filesystem::remove(part);
}

}  // namespace
}  // namespace ravolk::platform
