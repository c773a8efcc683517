// Extracting and listing archives whose names point elsewhere or hold
// control characters: everything lands inside the target folder, what
// would leave it is skipped and reported, and no report line carries a
// control character.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unlha/archiver/ArchiverTestSupport.h"
#include "tests/unlha/format/HandBuilt.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

namespace fs = std::filesystem;
using ravolk::test::folderNames;
using ravolk::test::readHostFile;
using ravolk::test::runIn;
using ravolk::test::writeHostFile;

constexpr uint32_t kDosStamp = (0x5264u << 16) | 0x28C4u;

// A level-0 member holding `data` stored.
std::string storedMember(const std::string& name, const std::string& data) {
  // -lh0- data is not compressed, so the packed and original sizes are the same number and the
  // bytes follow the header as they are.
  return test::level0Header("-lh0-", uint32_t(data.size()), uint32_t(data.size()), kDosStamp, 0x20, name,
                            test::crcOf(data)) + data;
}

// A Unix symbolic link as Unix archivers store it: -lhd-, "name|target",
// mode 0120777.
std::string linkMember(const std::string& name, const std::string& target) {
  std::string mode;
  // Octal 0120777 is 0xA1FF, a link's type bits plus permissions 0777, and goes in as the bytes FF
  // A1.
  appendLe16(mode, 0120777);
  // Both sizes are 0 because the target travels in the name extension, after the bar, and no data
  // follows the header.
  return test::level2Header("-lhd-", 0, 0, 1614834368, 0, 'U',
                            {test::crcExt(), test::Ext{0x01, name + "|" + target}, test::Ext{0x50, mode}});
}

// Tests extract into target, a folder one level below dir, so anything that climbs out by one step
// shows up in a listing of dir next to the archive.
class HostileArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    target = dir.file("target");
    ::mkdir(target.c_str(), 0755);
    archive = dir.file("hostile.lzh");
  }
  ravolk::test::CommandRun extract(const std::string& members) {
    // A zero byte where the next header would start ends the archive. It is built as
    // std::string(1, '\0') because adding the literal "\0" would append nothing.
    writeHostFile(archive, members + std::string(1, '\0'));
    return runIn(target, "x " + archive);
  }
  bool contains(const std::string& report, const std::string& line) {
    return report.find(line) != std::string::npos;
  }

  ravolk::test::TempDir dir;
  std::string target, archive;
};

TEST_F(HostileArchives, AbsoluteNamesLandInsideAndClimbingOutIsSkipped) {
  const auto r = extract(storedMember("/abs.txt", "1") + storedMember("C:\\dos\\c.txt", "2") +
                         storedMember("..\\escaped.txt", "3") + storedMember("a\\..\\..\\up.txt", "4") +
                         storedMember("a\\..\\b.txt", "5") + storedMember("fine.txt", "6"));
  EXPECT_EQ(r.code, kSkippedMembers) << r.report;
  EXPECT_TRUE(contains(r.report, "absolute name made relative (\"/\" taken off): /abs.txt")) << r.report;
  EXPECT_TRUE(contains(r.report, "absolute name made relative (\"C:/\" taken off): C:/dos/c.txt")) << r.report;
  EXPECT_TRUE(contains(r.report, "skipped (the name climbs out of the target folder): ../escaped.txt")) << r.report;
  EXPECT_TRUE(contains(r.report, "skipped (the name climbs out of the target folder): a/../../up.txt")) << r.report;
  EXPECT_EQ(folderNames(target), (std::vector<std::string>{"abs.txt", "b.txt", "dos", "fine.txt"}));
  EXPECT_EQ(readHostFile(target + "/dos/c.txt"), "2");
  EXPECT_EQ(readHostFile(target + "/b.txt"), "5");
  // Looks one level above the target, where escaped.txt and up.txt would have landed.
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"hostile.lzh", "target"}));
}

TEST_F(HostileArchives, LinksInsideAreMadeOthersSkippedAndNoneWrittenThrough) {
  ::mkdir(dir.file("outside").c_str(), 0755);
  // The order of members matters: sub exists before the links that use it, and the link into is
  // made before the member whose path runs through it. last.txt shows that extraction goes on
  // after the skips.
  const auto r = extract(storedMember("sub\\a.txt", "a") + linkMember("sub/rel", "a.txt") +
                         linkMember("up", "../outside") + linkMember("abs", dir.file("outside")) +
                         linkMember("tricky", "sub/..") + linkMember("into", "sub") +
                         storedMember("into\\planted.txt", "through the link") + storedMember("last.txt", "z"));
  EXPECT_EQ(r.code, kSkippedMembers) << r.report;
  // A link's target counts from the folder the link is in, so a.txt here means sub/a.txt, which
  // the read through the link below confirms.
  EXPECT_EQ(fs::read_symlink(target + "/sub/rel"), "a.txt");
  EXPECT_EQ(fs::read_symlink(target + "/into"), "sub");
  EXPECT_EQ(readHostFile(target + "/sub/rel"), "a");
  // The third text stops at the slash because the rest of that target is the temporary folder's
  // path, which differs between runs.
  for (const char* skipped : {"up -> ../outside", "tricky -> sub/..", "abs -> /"})
    EXPECT_TRUE(contains(r.report, std::string("skipped (a symbolic link pointing out of the target folder): ") + skipped))
        << skipped << "\n" << r.report;
  EXPECT_TRUE(contains(r.report, "into/planted.txt")) << r.report;
  // Had the member been written through the link into, it would have appeared here, in sub.
  EXPECT_FALSE(fs::exists(target + "/sub/planted.txt"));
  EXPECT_EQ(folderNames(target), (std::vector<std::string>{"into", "last.txt", "sub"}));
  EXPECT_EQ(folderNames(dir.file("outside")), std::vector<std::string>{});
}

TEST_F(HostileArchives, NamelessFolderEntryIsPassedOver) {
  const auto r = extract(test::level0Header("-lhd-", 0, 0, kDosStamp, 0x10, "", 0) + storedMember("after.txt", "x"));
  // Unlike a name that climbs out, this entry does not count as a skipped member, so the run still
  // ends with kOk.
  EXPECT_EQ(r.code, kOk) << r.report;
  EXPECT_TRUE(contains(r.report, "passed over (a folder entry with no name)")) << r.report;
  EXPECT_EQ(folderNames(target), std::vector<std::string>{"after.txt"});
}

TEST_F(HostileArchives, CommentShowsInTheVerboseListingOnly) {
  // The length 25 is 8 for file.txt, 1 for the zero byte and 16 for the comment. It must be given,
  // since a string built from the bare literal would stop at the zero.
  writeHostFile(archive, storedMember(std::string("file.txt\0made on an Amiga", 25), "x") + std::string(1, '\0'));
  const auto verbose = runIn(target, "v " + archive);
  EXPECT_TRUE(contains(verbose.report, "comment: made on an Amiga")) << verbose.report;
  const auto list = runIn(target, "l " + archive);
  EXPECT_FALSE(contains(list.report, "Amiga")) << list.report;
  ASSERT_EQ(runIn(target, "x " + archive).code, kOk);
  // The part after the zero byte must not become part of the file's name on disk.
  EXPECT_EQ(folderNames(target), std::vector<std::string>{"file.txt"});
}

TEST_F(HostileArchives, ControlCharactersNeverReachTheReport) {
  // Sets the terminal's title, then clears the screen (C1 CSI).
  const std::string name = "\x1b]2;owned\x07\xC2\x9B" "2J.txt";
  writeHostFile(archive, storedMember(name, "x") + storedMember("bad\x7f", "y") + std::string(1, '\0'));
  for (const char* command : {"l", "v", "t", "x"}) {
    const auto r = runIn(target, std::string(command) + " " + archive);
    SCOPED_TRACE(command + std::string(": ") + r.report);
    // C2 9B is the UTF-8 form of the single character U+009B, so it is shown as one escape, \x9b,
    // and not as two.
    EXPECT_TRUE(contains(r.report, "\\x1b]2;owned\\x07\\x9b2J.txt"));
    EXPECT_TRUE(contains(r.report, "bad\\x7f"));
    // The cast matters where char is signed: bytes of 0x80 and above would be negative and fail
    // the comparison. As such bytes pass here, the two-byte control character needs the separate
    // search below.
    for (char c : r.report) EXPECT_TRUE(c == '\n' || ((unsigned char)c >= 0x20 && c != 0x7F)) << int(c);
    EXPECT_EQ(r.report.find("\xC2\x9B"), std::string::npos);
  }
}

}  // namespace
}  // namespace ravolk::unlha
