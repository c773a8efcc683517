// Members carried over by a, u and d are checked before they are copied: a
// damaged old archive fails the command and stays exactly as it was.
#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/unlha/archiver/ArchiverTestSupport.h"
#include "tests/unlha/codec/OldMethodEncoders.h"
#include "tests/unlha/format/HandBuilt.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

using ravolk::test::folderNames;
using ravolk::test::readHostFile;
using ravolk::test::runIn;
using ravolk::test::writeHostFile;

// Each test gets its own instance with input files in src and an out folder where only the archive
// belongs, so a listing of out shows whatever a failed command left there.
class KeptMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.file("src");
    out = dir.file("out");
    ::mkdir(src.c_str(), 0755);
    ::mkdir(out.c_str(), 0755);
    writeHostFile(src + "/a.txt", ravolk::test::textBytes(60000, 1));  // compressed
    writeHostFile(src + "/b.bin", ravolk::test::noiseBytes(4000, 2));  // stored
    writeHostFile(src + "/c.txt", ravolk::test::textBytes(9000, 3));
    // Only the path is set here; the archive does not exist until a test creates it with a command
    // or writes its bytes.
    archive = out + "/A.LZH";
  }
  // The environment belongs to the whole process, so without this the last thread count of one
  // test would carry over into the next one.
  void TearDown() override { ::unsetenv("UNLHA_THREADS"); }
  // Commands run inside src, so files can be named without a folder while the archive is named by
  // its path under out.
  ravolk::test::CommandRun run(const std::string& line) { return runIn(src, line); }

  // The archive's bytes with one data byte of `path` flipped.
  std::string withDamagedData(const std::string& bytes, const std::string& path) {
    // The offsets come from the archive on disk, not from `bytes`, so both must have the same
    // layout. A copy damaged by an earlier round still serves, because a flipped data byte moves
    // nothing.
    for (const Member& m : ravolk::test::readMembers(archive)) {
      if (m.path != path) continue;
      std::string damaged = bytes;
      // The middle of the packed data is hit, far from the headers. XOR with a non-zero value
      // changes the byte whatever it was, and the archive keeps its size.
      damaged[m.dataOffset() + m.packedSize / 2] ^= 0x5A;
      return damaged;
    }
    // This failure does not end the test by itself, so the undamaged bytes are returned to let the
    // caller run on.
    ADD_FAILURE() << "no member " << path;
    return bytes;
  }

  ravolk::test::TempDir dir;
  std::string src, out, archive;
};

TEST_F(KeptMembers, DamagedMemberDataFailsTheRewriteAndKeepsTheOldArchive) {
  ASSERT_EQ(run("a -x " + archive + " a.txt b.bin c.txt").code, 0);
  const std::vector<Member> members = ravolk::test::readMembers(archive);
  ASSERT_EQ(members.size(), 3u);
  // The cases below count on one compressed and one stored member, so the test stops here if the
  // encoder chose otherwise.
  ASSERT_EQ(members[0].method, Method::Lh5);
  ASSERT_EQ(members[1].method, Method::Stored);
  const std::string intact = readHostFile(archive);
  writeHostFile(src + "/new.txt", "a new file");

  // The @ stands for the archive path, filled in per case. No case damages the member its command
  // names: new.txt is added or b.bin is deleted, so the damaged one has to be carried over.
  const struct {
    const char* damagedMember;
    const char* command;
  } cases[] = {
      {"a.txt", "u -x @ new.txt"},  // decoding fails or the CRC differs
      {"b.bin", "u -x @ new.txt"},  // stored data: only the CRC can tell
      {"c.txt", "a -x @ new.txt"},
      {"a.txt", "d @ b.bin"},
  };
  for (const char* threads : {"1", "4"}) {
    ::setenv("UNLHA_THREADS", threads, 1);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.command) + " with " + c.damagedMember + " damaged, threads " + threads);
      // Every case starts again from the intact bytes, so just one member is damaged at a time.
      const std::string damaged = withDamagedData(intact, c.damagedMember);
      writeHostFile(archive, damaged);
      std::string line = c.command;
      line.replace(line.find('@'), 1, archive);
      const auto r = run(line);
      EXPECT_EQ(r.code, kHeaderBroken) << r.report;
      EXPECT_NE(r.report.find(c.damagedMember), std::string::npos) << r.report;
      // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary archives.
      EXPECT_TRUE(readHostFile(archive) == damaged) << "the old archive was changed";
      EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"}) << "temporary file left behind";
    }
  }
}

// A long member is decoded with its window on helper threads, for checks
// and for extraction alike; damage in it still fails a rewrite.
TEST_F(KeptMembers, ALongMemberIsExtractedAndCheckedLikeAShortOne) {
  // That is 5,242,880 bytes of text, against 60,000 for the largest file of the fixture.
  const std::string longText = ravolk::test::textBytes(5u << 20, 4);
  writeHostFile(src + "/long.txt", longText);
  ASSERT_EQ(run("a -x " + archive + " long.txt a.txt").code, 0);
  // The intact archive has to pass first; otherwise the failure expected after the damage would
  // prove nothing.
  EXPECT_EQ(run("t " + archive).code, 0);
  // The target lies beside out, not in it, so extraction does not disturb the folder listing
  // checked at the end.
  const std::string target = dir.file("x");
  ::mkdir(target.c_str(), 0755);
  ASSERT_EQ(run("x " + archive + " " + target + "/ long.txt").code, 0);
  EXPECT_TRUE(readHostFile(target + "/long.txt") == longText);

  const std::string damaged = withDamagedData(readHostFile(archive), "long.txt");
  writeHostFile(archive, damaged);
  EXPECT_EQ(run("t " + archive).code, kHeaderBroken);
  // Deleting a.txt leaves long.txt as the member to carry over, which is why the report must name
  // it.
  const auto r = run("d " + archive + " a.txt");
  EXPECT_EQ(r.code, kHeaderBroken) << r.report;
  EXPECT_NE(r.report.find("long.txt"), std::string::npos) << r.report;
  EXPECT_TRUE(readHostFile(archive) == damaged) << "the old archive was changed";
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"}) << "temporary file left behind";
}

TEST_F(KeptMembers, IntactMembersAreCopiedByteForByteWithAnyNumberOfThreads) {
  ASSERT_EQ(run("a -x " + archive + " a.txt b.bin c.txt").code, 0);
  const std::string intact = readHostFile(archive);
  writeHostFile(src + "/new.txt", "a new file");
  std::string reference;
  for (const char* threads : {"1", "2", "8"}) {
    ::setenv("UNLHA_THREADS", threads, 1);
    // Each round goes back to the three-member archive. Without this, the second round would
    // update an archive that already holds new.txt.
    writeHostFile(archive, intact);
    const auto r = run("u -x " + archive + " new.txt");
    ASSERT_EQ(r.code, 0) << r.report;
    const std::string updated = readHostFile(archive);
    // The old members come first, unchanged, then the new one.
    ASSERT_GT(updated.size(), intact.size());
    // The last byte of the old archive is its end mark, and the new member starts in its place, so
    // the comparison leaves that byte out.
    EXPECT_TRUE(updated.compare(0, intact.size() - 1, intact, 0, intact.size() - 1) == 0);
    // The single-threaded round runs first and sets the bytes that the rounds with 2 and 8 threads
    // must repeat.
    if (reference.empty()) reference = updated;
    EXPECT_TRUE(updated == reference) << threads << " threads gave other bytes";
  }
  EXPECT_EQ(ravolk::test::memberPaths(archive),
            (std::vector<std::string>{"a.txt", "b.bin", "c.txt", "new.txt"}));
}

// A method this library cannot decode cannot be checked; such a member is
// carried over as it is, and the report says so.
TEST_F(KeptMembers, MemberOfAnUndecodableMethodIsKeptAndReported) {
  const std::string data = "opaque packed bytes";
  // The 19 data bytes are plain words and 0x1234 is not computed from them, so the update can
  // succeed only if the member is not held to its checksum.
  const std::string member =
      test::level0Header("-lh2-", uint32_t(data.size()), 40, (0x5264u << 16) | 0x28C4u, 0x20, "old.lh2", 0x1234) + data;
  // A single zero byte after the last member ends the archive.
  writeHostFile(archive, member + std::string(1, '\0'));
  const auto r = run("u -x " + archive + " c.txt");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_NE(r.report.find("kept unchecked (method -lh2- cannot be decoded): old.lh2"), std::string::npos)
      << r.report;
  EXPECT_EQ(readHostFile(archive).substr(0, member.size()), member);
  // memberPaths lists by name, not by position: old.lh2 was just found at the front of the file,
  // yet it comes second here. Position has to be tested on the bytes.
  EXPECT_EQ(ravolk::test::memberPaths(archive), (std::vector<std::string>{"c.txt", "old.lh2"}));
}

// Members of the old methods are decoded and checked like any other before
// u and d carry them over.
TEST_F(KeptMembers, OldMethodMembersAreCheckedWhenCarriedOver) {
  const std::string original = ravolk::test::textBytes(5000, 4);
  const std::vector<uint8_t> bytes(original.begin(), original.end());
  auto stream = [&](OldMethod m) {
    const std::vector<uint8_t> s = test::encodeOldMethod(m, bytes);
    return std::string(s.begin(), s.end());
  };
  // The -lz4- entry uses the original text as its packed data, so its two sizes are equal; the
  // other entries go through an encoder.
  const struct {
    const char* method;
    std::string packed;
  } olds[] = {{"-lh1-", stream(OldMethod::Lh1)}, {"-lzs-", stream(OldMethod::Lzs)},
              {"-lz5-", stream(OldMethod::Lz5)}, {"-lz4-", original}};
  std::string members;
  for (const auto& o : olds) {
    members += test::level0Header(o.method, uint32_t(o.packed.size()), uint32_t(original.size()),
                                  (0x5264u << 16) | 0x28C4u, 0x20, std::string("old") + o.method,
                                  test::crcOf(original)) + o.packed;
  }
  const std::string intact = members + std::string(1, '\0');
  writeHostFile(archive, intact);
  auto r = run("u -x " + archive + " c.txt");
  ASSERT_EQ(r.code, 0) << r.report;
  // A member that could not be decoded would still be kept with code 0, so the missing word is
  // what shows that all four were checked.
  EXPECT_EQ(r.report.find("unchecked"), std::string::npos) << r.report;
  EXPECT_TRUE(readHostFile(archive).compare(0, members.size(), members) == 0) << "not copied as they were";
  r = run("d " + archive + " old-lzs-");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(ravolk::test::memberPaths(archive),
            (std::vector<std::string>{"c.txt", "old-lh1-", "old-lz4-", "old-lz5-"}));
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(olds[i].method);
    std::string damaged = intact;
    size_t at = 0;
    // Walks from id to id up to member i. Each member's name repeats its id, but the header field
    // comes first and is the one found. The + 1 moves the next search past that hit, so for i = 2
    // it finds -lh1-, -lzs- and then -lz5-.
    for (size_t k = 0; k <= i; ++k) at = damaged.find(olds[k].method, at) + 1;
    damaged[at + 40] ^= 0x21;  // inside the member's data
    writeHostFile(archive, damaged);
    const auto r = run("u -x " + archive + " c.txt");
    EXPECT_EQ(r.code, kHeaderBroken) << r.report;
    EXPECT_TRUE(readHostFile(archive) == damaged) << "the old archive was changed";
  }
}

}  // namespace
}  // namespace ravolk::unlha
