/*
 * Exercises the file system functions against throwaway drives that TempDrives makes for each
 * test, and compares their answers with what the host sees. Test data goes in through TempDrives,
 * the functions are then asked with drive-letter paths in varying case, and hostPath or root leads
 * back to the real folder for checking. Drive C holds the data, while E and Q stand for drives
 * that give no answer. The SystemDirectory fixture puts the environment variable back that its
 * test changes.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempDrives.h"
#include "tests/support/Unprivileged.h"

namespace ravolk::platform {
namespace {

using test::TempDrives;
using test::runWithoutRoot;

TEST(FindEntryName, ReportsTheStoredNameOfTheLastComponent) {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos 97");
  drives.writeFile("C:\\Data\\ﾌｫﾙﾀﾞ.txt", "x");
  // With this folder present, "C:\Data\D*" exists under exactly that name, while "C:\D*" could
  // match only if the star were taken as a pattern, because the root holds just Data. The two
  // cases below tell literal lookup from wildcard lookup.
  drives.makeFolder("C:\\Data\\D*");
  struct Case {
    const char* path;
    std::optional<std::string> name;
  } cases[] = {
      {"C:\\Data", "Data"},
      {"c:\\DATA", "Data"},
      {"c:\\data\\PHOTOS 97", "Photos 97"},
      {"C:\\Data\\ﾌｫﾙﾀﾞ.TXT", "ﾌｫﾙﾀﾞ.txt"},
      {"C:\\D*", std::nullopt},  // no wildcards
      {"C:\\Data\\D*", "D*"},  // a literal '*' in a stored name is found as it is
      {"C:\\Nothing", std::nullopt},
      {"C:\\Nothing\\Data", std::nullopt},
      {"C:\\", std::nullopt},  // a root is not an entry
      {"E:\\Data", std::nullopt},
      {"Q:\\Data", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(findEntryName(c.path), c.name) << c.path;
}

TEST(DiskSpace, ReadyDrivesReportSpaceNotReadyOnesNothing) {
  TempDrives drives;
  const auto space = diskSpace('C');
  ASSERT_TRUE(space);
  // One sector per cluster makes a cluster exactly bytesPerSector bytes long.
  EXPECT_EQ(space->sectorsPerCluster, 1u);
  EXPECT_GT(space->bytesPerSector, 0u);
  EXPECT_GT(space->freeClusters, 0u);  // a temporary folder has some room
  // The free bytes are the product of the three 64-bit numbers; it matches
  // what the file system reports for the folder. Other processes write to
  // the same file system meanwhile, so allow for what they may have used.
  const auto info = std::filesystem::space(drives.root('C'));
  const uint64_t ours = space->sectorsPerCluster * space->bytesPerSector * space->freeClusters;
  const uint64_t theirs = info.available;
  // Both numbers are unsigned, so the smaller is taken from the larger; a negative difference
  // would wrap to a huge value. The tolerance is 256 << 20 = 268,435,456 bytes, or 256 MiB in
  // either direction.
  EXPECT_LE((ours > theirs ? ours - theirs : theirs - ours), uint64_t{256} << 20);
  EXPECT_TRUE(diskSpace('d'));
  EXPECT_FALSE(diskSpace('E'));
  EXPECT_FALSE(diskSpace('Q'));
}

// Environment variables belong to the whole process, so an override left behind would reach later
// tests in the same run. The old value is copied in SetUp, before the test body changes it, and
// TearDown runs even when an expectation fails.
class SystemDirectory : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("RAVOLK_SYSTEM_DIR")) saved_ = old;
  }
  void TearDown() override {
    if (saved_)
      ::setenv("RAVOLK_SYSTEM_DIR", saved_->c_str(), 1);
    else
      ::unsetenv("RAVOLK_SYSTEM_DIR");
  }
  // Empty when the variable was not set at all. This differs from a variable set to "", which
  // TearDown puts back as an empty string instead of removing it.
  std::optional<std::string> saved_;
};

TEST_F(SystemDirectory, IsTheProgramsFolderUnlessOverridden) {
  ::unsetenv("RAVOLK_SYSTEM_DIR");
  EXPECT_EQ(systemDirectoryHost(), RAVOLK_TEST_BIN_DIR);
  ::setenv("RAVOLK_SYSTEM_DIR", "", 1);
  // An empty override counts as none, so the result is the program's folder and not an empty path.
  EXPECT_EQ(systemDirectoryHost(), RAVOLK_TEST_BIN_DIR);
  ::setenv("RAVOLK_SYSTEM_DIR", "/opt/ravolk/lib/", 1);
  // The trailing slash is dropped from the override.
  EXPECT_EQ(systemDirectoryHost(), "/opt/ravolk/lib");
}

TEST(FileTests, DirectoriesAndReadableFiles) {
  TempDrives drives;
  drives.makeFolder("C:\\Data");
  drives.writeFile("C:\\Data\\List.RVK", "x");
  struct Case {
    const char* path;
    bool directory;
    bool readableFile;
  } cases[] = {
      {"C:\\Data", true, false},
      {"c:\\data\\", true, false},
      {"C:\\", true, false},
      {"C:\\DATA\\list.rvk", false, true},
      {"C:\\Data\\Missing.RVK", false, false},
      {"E:\\", false, false},
      {"C:\\Data\\List.RVK\\", false, true},
  };
  // The two answers exclude each other: a folder is no readable file, and a missing path is
  // neither. The last case shows that a trailing backslash does not turn a file into a folder; the
  // path still names List.RVK.
  for (const auto& c : cases) {
    EXPECT_EQ(isDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(isReadableFile(c.path), c.readableFile) << c.path;
  }
  // Host paths are accepted where a Windows path is expected.
  EXPECT_TRUE(isDirectory(drives.root('C') + "/data"));
  EXPECT_TRUE(isReadableFile(drives.root('C') + "/Data/List.RVK"));
  EXPECT_FALSE(isReadableFile("/dev/zero"));  // not covered by these drives anyway
}

TEST(FileTests, DevicesAndPipesAreNoReadableFiles) {
  TempDrives drives;
  const std::string fifo = drives.hostPath("C:\\pipe");
  // Opening a pipe for reading normally waits for a writer, and here there is none. The answer
  // therefore has to come from the file type, or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(isReadableFile("C:\\pipe"));
  std::filesystem::create_symlink("/dev/zero", drives.hostPath("C:\\zero"));
  // Links are followed and the target decides: this one leads to a device and is refused, while
  // link.txt below leads to a regular file and is accepted.
  EXPECT_FALSE(isReadableFile("C:\\zero"));
  drives.writeFile("C:\\real.txt", "x");
  std::filesystem::create_symlink(drives.hostPath("C:\\real.txt"), drives.hostPath("C:\\link.txt"));
  EXPECT_TRUE(isReadableFile("C:\\link.txt"));
}

TEST(FileTests, UnreadableFileIsNotReadable) {
  TempDrives drives;
  drives.writeFile("C:\\secret.txt", "x");
  drives.writeFile("C:\\open.txt", "x");
  ASSERT_EQ(::chmod(drives.hostPath("C:\\secret.txt").c_str(), 0), 0);
  // Mode 0 does not keep root from reading, so the check has to run without root's rights. The
  // second file shows that the folder itself is still reachable then, so the refusal comes from
  // the mode of the first file.
  runWithoutRoot(drives.folder(), [] {
    EXPECT_FALSE(isReadableFile("C:\\secret.txt"));
    EXPECT_TRUE(isReadableFile("C:\\open.txt"));
  });
}

TEST(MakeDirectory, CreatesOneLevel) {
  TempDrives drives;
  drives.makeFolder("C:\\Data");
  EXPECT_TRUE(makeDirectory("c:\\data\\New Folder"));
  EXPECT_TRUE(std::filesystem::is_directory(drives.hostPath("C:\\Data\\New Folder")));
  EXPECT_FALSE(makeDirectory("C:\\Data\\New Folder"));  // exists already
  EXPECT_FALSE(makeDirectory("C:\\DATA\\NEW FOLDER"));  // the same one, in other case
  EXPECT_FALSE(makeDirectory("C:\\Missing\\Sub"));      // parent must exist
  EXPECT_FALSE(std::filesystem::exists(drives.hostPath("C:\\Missing")));
  EXPECT_FALSE(makeDirectory("C:\\"));
  EXPECT_FALSE(makeDirectory("E:\\New"));
  // A slash would separate folders on the host, so it is refused as part of a new name.
  EXPECT_FALSE(makeDirectory("C:\\a/b"));
}

}  // namespace
}  // namespace ravolk::platform
