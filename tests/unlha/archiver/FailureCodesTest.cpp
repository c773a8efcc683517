// No room, read-only destination and a work folder on another file system,
// on small tmpfs mounts. Mounting needs root; without it the tests skip.
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/unlha/archiver/ArchiverTestSupport.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

using test::folderNames;
using test::readHostFile;
using test::runIn;
using test::writeHostFile;

// Each test gets a source folder holding small.txt and, at mnt, a 1 MiB tmpfs of its own that it
// can fill or remount without affecting the file system src is on.
class MountedDestination : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.file("src");
    mnt = dir.file("mnt");
    ::mkdir(src.c_str(), 0755);
    ::mkdir(mnt.c_str(), 0755);
    if (!test::mountTmpfs(mnt, "1m")) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    mounted = true;
    writeHostFile(src + "/small.txt", "small");
    archive = mnt + "/A.LZH";
  }
  void TearDown() override {
    // googletest calls TearDown even after a skip in SetUp, so the flag keeps it from unmounting a
    // folder that was never mounted. It runs before the members are destroyed, so the mount is
    // gone before dir is.
    if (mounted) test::unmountFs(mnt);
  }
  test::CommandRun run(const std::string& line) { return runIn(src, line); }

  test::TempDir dir;
  std::string src, mnt, archive;
  bool mounted = false;
};

TEST_F(MountedDestination, FullFileSystemGivesNoRoomAndKeepsTheOldArchive) {
  ASSERT_EQ(run("a -x " + archive + " *").code, 0);
  const std::string before = readHostFile(archive);
  // 3 << 20 is 3 MiB, three times the mount's size, so the new archive could fit only if the data
  // shrank to a third; noise hardly compresses.
  writeHostFile(src + "/big.bin", test::noiseBytes(3 << 20, 7));
  const auto r = run("u -x " + archive + " *");
  EXPECT_EQ(r.code, kDiskFull) << r.report;
  EXPECT_EQ(readHostFile(archive), before);
  EXPECT_EQ(folderNames(mnt), std::vector<std::string>{"A.LZH"}) << "temporary file left behind";
}

TEST_F(MountedDestination, FullWorkFolderGivesNoRoom) {
  writeHostFile(src + "/big.bin", test::noiseBytes(3 << 20, 7));
  const std::string elsewhere = dir.file("B.LZH");
  const auto r = run("a -x \"-w" + mnt + "\" " + elsewhere + " *");
  EXPECT_EQ(r.code, kDiskFull) << r.report;
  // Only the work folder is full here, not the destination, so the archive must not appear even in
  // part.
  EXPECT_EQ(::access(elsewhere.c_str(), F_OK), -1);
  EXPECT_EQ(folderNames(mnt), std::vector<std::string>{});
}

TEST_F(MountedDestination, ReadOnlyDestinationGivesReadOnly) {
  ASSERT_EQ(run("a -x " + archive + " *").code, 0);
  const std::string before = readHostFile(archive);
  // The remount has to follow the first run, since nothing can be created on the mount from here
  // on.
  ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
  writeHostFile(src + "/new.txt", "new");
  auto r = run("u -x " + archive + " *");
  EXPECT_EQ(r.code, kReadOnly) << r.report;
  EXPECT_EQ(readHostFile(archive), before);
  r = run("a -x " + mnt + "/NEW.LZH *");
  EXPECT_EQ(r.code, kReadOnly) << r.report;
  EXPECT_EQ(folderNames(mnt), std::vector<std::string>{"A.LZH"});
}

TEST_F(MountedDestination, WorkFolderOnAnotherFileSystemIsCopiedThenRenamed) {
  // The archive on the ordinary disk, its temporary file on the tmpfs.
  writeHostFile(src + "/text.txt", test::textBytes(200000, 3));
  const std::string out = dir.file("out");
  ::mkdir(out.c_str(), 0755);
  const auto r = run("a -x \"-w" + mnt + "\" " + out + "/C.LZH *");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(test::memberPaths(out + "/C.LZH"), (std::vector<std::string>{"small.txt", "text.txt"}));
  // A rename cannot cross file systems, so the finished archive has to be copied into out; the two
  // listings show that no other name stays there and nothing stays on the tmpfs.
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"C.LZH"});
  EXPECT_EQ(folderNames(mnt), std::vector<std::string>{});
}

}  // namespace
}  // namespace ravolk::unlha
