// Reading ahead for the calls a batch run expects: what a call takes from
// it must give the archive a call without it gives, for the files as they
// are at the call's own turn.
#include "unlha/archiver/LookAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "tests/unlha/archiver/ArchiverTestSupport.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

using ravolk::test::readHostFile;
using ravolk::test::runIn;
using ravolk::test::textBytes;
using ravolk::test::noiseBytes;
using ravolk::test::writeHostFile;

class ReadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("UNLHA_THREADS", "4", 1);
    ravolk::test::makeHostFolders(src);
    ravolk::test::makeHostFolders(out);
    writeHostFile(src + "/a.txt", textBytes(20000, 1));
    writeHostFile(src + "/b.txt", textBytes(5000, 2));
    writeHostFile(src + "/c.bin", noiseBytes(3000, 3));
    // Larger than what is read ahead: always read at its own turn.
    writeHostFile(src + "/large.txt", textBytes(1536 * 1024, 4));
    // Files changed a moment ago are not read ahead (their times could
    // hide a change that follows at once).
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  void TearDown() override {
    expectCalls({});
    ::unsetenv("UNLHA_THREADS");
  }

  // Waits until `n` members are ready (the read-ahead runs on the pool).
  static void waitReady(size_t n) {
    for (int i = 0; i < 500 && readAheadState().ready < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(readAheadState().ready, n);
  }

  // The archive the command makes now with nothing read ahead.
  std::string reference(const std::string& folder) {
    expectCalls({});
    ::unlink(archive.c_str());
    const auto r = runIn(folder, command);
    EXPECT_EQ(r.code, kOk) << r.report;
    const std::string bytes = readHostFile(archive);
    ::unlink(archive.c_str());
    return bytes;
  }

  ravolk::test::TempDir dir;
  std::string src = dir.file("B"), other = dir.file("C"), out = dir.file("out");
  std::string archive = out + "/B.LZH";
  std::string command = "a -x -r \"" + archive + "\" *.*";
};

TEST_F(ReadAhead, MembersTakenFromItGiveTheSameArchive) {
  const std::string expected = reference(src);
  expectCalls({{command, src}});
  waitReady(3);  // not large.txt
  EXPECT_GT(readAheadState().bytesHeld, 0u);
  const auto r = runIn(src, command);
  ASSERT_EQ(r.code, kOk) << r.report;
  EXPECT_TRUE(readHostFile(archive) == expected);
  const ReadAheadState after = readAheadState();
  EXPECT_EQ(after.calls, 0u);
  EXPECT_EQ(after.bytesHeld, 0u);
}

TEST_F(ReadAhead, FilesChangedSinceAreReadAtTheirOwnTurn) {
  expectCalls({{command, src}});
  waitReady(3);
  // a.txt: new bytes of the same size, its modification time put back (only
  // its change time tells); b.txt gone; d.txt new; c.bin replaced by
  // another file of the same size and time.
  struct stat before;
  ASSERT_EQ(::stat((src + "/a.txt").c_str(), &before), 0);
  writeHostFile(src + "/a.txt", textBytes(20000, 11));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (src + "/a.txt").c_str(), times, 0), 0);
  ASSERT_EQ(::unlink((src + "/b.txt").c_str()), 0);
  writeHostFile(src + "/d.txt", textBytes(4000, 12));
  ASSERT_EQ(::stat((src + "/c.bin").c_str(), &before), 0);
  writeHostFile(src + "/c.new", noiseBytes(3000, 13));
  const timespec cTimes[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (src + "/c.new").c_str(), cTimes, 0), 0);
  ASSERT_EQ(::rename((src + "/c.new").c_str(), (src + "/c.bin").c_str()), 0);

  const auto r = runIn(src, command);
  ASSERT_EQ(r.code, kOk) << r.report;
  const std::string got = readHostFile(archive);
  EXPECT_EQ(ravolk::test::memberPaths(archive),
            (std::vector<std::string>{"a.txt", "c.bin", "d.txt", "large.txt"}));
  EXPECT_TRUE(got == reference(src)) << "an old form of a file went into the archive";
}

TEST_F(ReadAhead, TheWorkGoesOnlyToTheSameCallInTheSameFolder) {
  ravolk::test::makeHostFolders(other);
  writeHostFile(other + "/a.txt", textBytes(20000, 21));
  writeHostFile(other + "/b.txt", textBytes(5000, 22));
  const std::string expected = reference(other);
  expectCalls({{command, src}});
  waitReady(3);
  const auto r = runIn(other, command);  // the same command line, another folder
  ASSERT_EQ(r.code, kOk) << r.report;
  EXPECT_TRUE(readHostFile(archive) == expected);
  EXPECT_EQ(readAheadState().calls, 1u) << "the expected call is still to come";
}

TEST_F(ReadAhead, NoRoomOrReadOnlyDropsAllOfIt) {
  // A's archive is marked read-only: its call ends with 32774.
  ravolk::test::makeHostFolders(other);
  writeHostFile(other + "/x.txt", "x");
  const std::string readOnly = out + "/A.LZH";
  const std::string first = "a -x -r \"" + readOnly + "\" *.*";
  ASSERT_EQ(runIn(other, first).code, kOk);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  expectCalls({{first, other}, {command, src}});
  waitReady(3);
  // B's temporary archive, made ahead beside its archive, goes too.
  for (int i = 0; i < 500 && ravolk::test::folderNames(out).size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ravolk::test::folderNames(out).size(), 2u);
  EXPECT_EQ(runIn(other, first).code, kReadOnly);
  const ReadAheadState after = readAheadState();
  EXPECT_EQ(after.calls, 0u);
  EXPECT_EQ(after.ready, 0u);
  EXPECT_EQ(after.bytesHeld, 0u);
  EXPECT_EQ(ravolk::test::folderNames(out), std::vector<std::string>{"A.LZH"});
}

// The next call's temporary archive is made ahead, and a walk never takes
// it in, not even one that takes hidden files in the folder it lies in.
TEST_F(ReadAhead, TheNextTemporaryArchiveIsMadeAheadAndLeftOutOfWalks) {
  const std::string inside = src + "/B.LZH";
  const std::string own = "a -x -r -a \"" + inside + "\" *.*";
  ravolk::test::makeHostFolders(other);
  writeHostFile(other + "/x.txt", "x");
  const std::string first = "a -x -r \"" + out + "/A.LZH\" *.*";
  ASSERT_EQ(runIn(src, own).code, kOk);
  const std::string expected = readHostFile(inside);
  ASSERT_EQ(::unlink(inside.c_str()), 0);
  auto temps = [&] {
    size_t n = 0;
    for (const std::string& name : ravolk::test::folderNames(src)) n += name.rfind(".unlha.", 0) == 0;
    return n;
  };
  auto waitForTemp = [&] {
    for (int i = 0; i < 500 && temps() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };

  expectCalls({{first, other}, {own, src}});
  ASSERT_EQ(runIn(other, first).code, kOk);
  waitForTemp();
  ASSERT_EQ(temps(), 1u) << "B's temporary archive was not made ahead";
  const auto r = runIn(src, own);
  ASSERT_EQ(r.code, kOk) << r.report;
  EXPECT_TRUE(readHostFile(inside) == expected);
  EXPECT_EQ(temps(), 0u);

  // Made for a call that does not come, it goes when the calls expected do.
  ASSERT_EQ(::unlink(inside.c_str()), 0);
  expectCalls({{first, other}, {own, src}});
  ASSERT_EQ(runIn(other, first).code, kOk);
  waitForTemp();
  ASSERT_EQ(temps(), 1u);
  expectCalls({});
  EXPECT_EQ(temps(), 0u);
}

TEST_F(ReadAhead, HoldsNoMoreThanItsBoundAndTheRestIsReadAtItsTurn) {
  // 70 MiB of files of 1 MiB (sparse: quick to make and to compress).
  constexpr int kFiles = 70;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = src + "/z" + std::to_string(i) + ".dat";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1 << 20), 0);
    ::close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const std::string expected = reference(src);
  expectCalls({{command, src}});
  // Until no more members come for a while: the read-ahead has stopped.
  size_t ready = 0;
  for (int quiet = 0, i = 0; quiet < 30 && i < 1000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t now = readAheadState().ready;
    quiet = now == ready ? quiet + 1 : 0;
    ready = now;
  }
  const ReadAheadState held = readAheadState();
  EXPECT_LE(held.bytesHeld, uint64_t{64} << 20);
  EXPECT_GE(held.ready, 60u) << "it stopped well short of its bound";
  EXPECT_LT(held.ready, static_cast<size_t>(kFiles) + 3) << "everything was read ahead";
  const auto r = runIn(src, command);
  ASSERT_EQ(r.code, kOk) << r.report;
  EXPECT_TRUE(readHostFile(archive) == expected);
  EXPECT_EQ(readAheadState().bytesHeld, 0u);
}

TEST_F(ReadAhead, OneThreadReadsNothingAhead) {
  ::setenv("UNLHA_THREADS", "1", 1);
  expectCalls({{command, src}});
  EXPECT_EQ(readAheadState().calls, 0u);
  const std::string expected = reference(src);
  ::setenv("UNLHA_THREADS", "4", 1);
  EXPECT_TRUE(expected == reference(src));
}

}  // namespace
}  // namespace ravolk::unlha
