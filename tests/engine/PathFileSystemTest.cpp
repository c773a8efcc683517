// The path helpers that ask the file system: Path_Long, Disk_Free, System_Dir.
#include <gtest/gtest.h>

#include <regex>

#include "engine/PathUtils.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

TEST(PathLong, NamesAsStoredOrEmpty) {
  test::TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos 97");
  drives.makeFolder("C:\\Data\\日本語ﾌｫﾙﾀﾞ");
  drives.writeFile("C:\\Data\\Notes.txt", "x");
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\DATA\\", "C:\\Data"},  // trailing backslash dropped, stored case
      {"c:\\data\\photos 97", "C:\\Data\\Photos 97"},
      {"C:\\Data\\Photos 97\\", "C:\\Data\\Photos 97"},
      {"c:\\DATA\\日本語ﾌｫﾙﾀﾞ", "C:\\Data\\日本語ﾌｫﾙﾀﾞ"},
      {"C:\\data\\notes.TXT", "C:\\Data\\Notes.txt"},  // files resolve too
      {"c:\\", "C:\\"},
      {"e:\\", "E:\\"},  // a bare root is not looked up
      {"C:\\Missing", ""},
      {"C:\\Missing\\Data", ""},
      {"C:\\Data\\Missing\\", ""},
      {"E:\\Data", ""},  // drive not ready
      {"C:", ""},
      {"DATA", ""},
      {"\\\\server\\share", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Path_Long(c.in), c.out) << c.in;
}

TEST(PathLong, DotsAndEmptyComponentsNameTheFolderItself) {
  test::TempDrives drives;
  drives.makeFolder("C:\\P\\Q");
  drives.makeFolder("C:\\P\\P\\Q");  // what a lookup of "C:\P\." as one more name would give
  drives.makeFolder("C:\\Data\\Sub");
  drives.makeFolder("C:\\Data\\Data\\Sub");
  drives.makeFolder("C:\\Q");
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\P\\.\\Q", "C:\\P\\Q"},
      {"c:\\p\\.\\.\\q\\.", "C:\\P\\Q"},
      {"C:\\Data\\\\Sub", "C:\\Data\\Sub"},
      {"C:\\\\Data\\Sub\\\\", "C:\\Data\\Sub"},
      {"C:\\P\\Q\\..\\..\\Data", "C:\\Data"},
      {"C:\\P\\P\\..\\Q", "C:\\P\\Q"},
      {"C:\\..\\..\\Q", "C:\\Q"},  // never above the root
      {"C:\\P\\..", "C:\\"},
      {"c:\\.", "C:\\"},
      {"C:\\Missing\\..\\Q", "C:\\Q"},  // ".." is taken from the text, as on Windows
      {"C:\\P\\.\\Missing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Path_Long(c.in), c.out) << c.in;
}

TEST(PathLong, MoreThan256ComponentsIsEmpty) {
  test::TempDrives drives;
  std::string path = "C:";
  for (int i = 0; i < 255; ++i) path += "\\a";
  drives.makeFolder(path);
  EXPECT_EQ(Path_Long(path), path);  // the drive and 255 folders
  drives.makeFolder(path + "\\a");
  EXPECT_EQ(Path_Long(path + "\\a"), "");
}

TEST(DiskFree, TextForReadyDrivesEmptyOtherwise) {
  test::TempDrives drives;
  const std::regex shape(R"( \((0|[1-9]\d{0,2}(,\d{3})*)(\.[1-9])?M Free\))");
  for (const char* arg : {"C:", "c:\\whatever follows", "D: [volume]"}) {
    const std::string text = Disk_Free(arg);
    EXPECT_TRUE(std::regex_match(text, shape)) << arg << " -> '" << text << "'";
  }
  for (const char* arg : {"E:", "Q:\\", "", "C", "1:"}) EXPECT_EQ(Disk_Free(arg), "") << arg;
}

TEST(SystemDir, DriveFormOfTheSystemFolder) {
  test::TempDrives drives;
  drives.makeFolder("D:\\Sys Folder");
  {
    test::ScopedEnv system("RAVOLK_SYSTEM_DIR", drives.root('D') + "/Sys Folder/");
    EXPECT_EQ(System_Dir(), "D:\\Sys Folder");
  }
  test::TempDir outside;
  test::ScopedEnv system("RAVOLK_SYSTEM_DIR", outside.path());
  EXPECT_EQ(System_Dir(), "");  // no drive covers it
}

}  // namespace
}  // namespace ravolk
