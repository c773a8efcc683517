// The commands end to end through runArchiverCommand, reading the archives
// back with the format layer's reader.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/unlha/archiver/ArchiverTestSupport.h"
#include "unlha/archiver/ReturnCode.h"
#include "unlha/format/ArchiveReader.h"
#include "unlha/format/FileIo.h"

namespace ravolk::unlha {
namespace {

using test::folderNames;
using test::readHostFile;
using test::runIn;
using test::TempDir;
using test::writeHostFile;

// Sets the access time along with the modification time, in whole seconds. Tests use it to fix
// which file is newer instead of depending on how fast they run.
void setMtime(const std::string& path, time_t when) {
  struct utimbuf t{when, when};
  ASSERT_EQ(::utime(path.c_str(), &t), 0);
}

// The raw bytes (header and data) of one member.
std::string rawMember(const std::string& archive, const std::string& path) {
  // Every failure gives an empty string: an archive that does not open or read, a path it lacks,
  // or a failed copy. A test that compares two results must first make sure one is not empty, or
  // two failures would look like equal members.
  FormatError error;
  auto reader = ArchiveReader::open(archive, &error);
  std::vector<Member> members;
  if (!reader || !reader->readAll(members)) return "";
  for (const Member& m : members) {
    if (m.path != path) continue;
    StringSink sink;
    if (reader->copyRaw(m, sink)) return "";
    return sink.bytes;
  }
  return "";
}

// Gives each test its own source tree with compressible, incompressible and empty files, and a
// separate output folder. Keeping the archive out of the source tree lets tests list that folder
// to find leftovers. The archive itself is not made here, so the first command of a test creates
// it.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.file("src");
    out = dir.file("out");
    ::mkdir(src.c_str(), 0755);
    ::mkdir(out.c_str(), 0755);
    ::mkdir((src + "/sub").c_str(), 0755);
    writeHostFile(src + "/a.txt", test::textBytes(50000, 1));
    writeHostFile(src + "/sub/b.bin", test::noiseBytes(3000, 2));
    writeHostFile(src + "/sub/empty.txt", "");
    archive = out + "/A.LZH";
  }
  // Commands run from the source folder, so patterns such as * are relative to it and stored paths
  // come out as "sub/b.bin".
  test::CommandRun run(const std::string& line) { return runIn(src, line); }

  TempDir dir;
  std::string src, out, archive;
};

TEST_F(Commands, AddListTestExtractRoundTrip) {
  auto r = run("a -xr \"" + archive + "\" *.*");
  ASSERT_EQ(r.code, 0) << r.report;
  // The pattern *.* also takes names without a dot, as "sub" shows, and the folder is stored as a
  // member of its own.
  EXPECT_EQ(test::memberPaths(archive),
            (std::vector<std::string>{"a.txt", "sub", "sub/b.bin", "sub/empty.txt"}));
  EXPECT_NE(r.report.find("added: sub/b.bin"), std::string::npos) << r.report;

  r = run("l " + archive);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.report.find("sub/b.bin"), std::string::npos) << r.report;
  EXPECT_EQ(run("t " + archive).code, 0);

  const std::string target = dir.file("x");
  ::mkdir(target.c_str(), 0755);
  // The slash at the end makes the argument the base folder to extract into rather than the name
  // of a member to extract.
  r = run("x " + archive + " " + target + "/");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(readHostFile(target + "/a.txt"), readHostFile(src + "/a.txt"));
  EXPECT_EQ(readHostFile(target + "/sub/b.bin"), readHostFile(src + "/sub/b.bin"));
  EXPECT_EQ(readHostFile(target + "/sub/empty.txt"), "");
}

TEST_F(Commands, MethodSwitchChoosesTheMethod) {
  const std::pair<const char*, Method> cases[] = {
      {"", Method::Lh5}, {"-o5 ", Method::Lh5}, {"-o6 ", Method::Lh6}, {"-o7 ", Method::Lh7}};
  for (const auto& [option, method] : cases) {
    ::unlink(archive.c_str());
    // The archive was unlinked first, so each round creates a new one with a single member. With
    // the old one in place, the method checked could be that of an earlier round.
    ASSERT_EQ(run(std::string("a -x ") + option + archive + " a.txt").code, 0);
    const std::vector<Member> members = test::readMembers(archive);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].method, method) << option;
  }
}

TEST_F(Commands, UpdateReplacesOnlyNewerFilesAndCopiesTheRestByteForByte) {
  setMtime(src + "/a.txt", 1000000000);
  setMtime(src + "/sub/b.bin", 1000000000);
  ASSERT_EQ(run("u -xr " + archive + " *").code, 0);
  // Header and packed data are taken together, so a later match shows that the member was copied
  // and not packed again with the same contents.
  const std::string keptBefore = rawMember(archive, "a.txt");
  ASSERT_FALSE(keptBefore.empty());

  writeHostFile(src + "/sub/b.bin", "changed");
  // b.bin is now 100 seconds newer than its stored copy, while a.txt keeps its time. Only b.bin
  // may therefore be replaced.
  setMtime(src + "/sub/b.bin", 1000000100);
  writeHostFile(src + "/new.txt", "new");
  auto r = run("u -xr " + archive + " *");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_NE(r.report.find("updated: sub/b.bin"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("added: new.txt"), std::string::npos) << r.report;
  EXPECT_EQ(r.report.find("a.txt"), std::string::npos) << "unchanged file reported as changed";
  EXPECT_EQ(rawMember(archive, "a.txt"), keptBefore);

  // An older file does not replace its stored copy with u, but does with a.
  writeHostFile(src + "/a.txt", "older text");
  setMtime(src + "/a.txt", 900000000);
  r = run("u -xr " + archive + " *");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(rawMember(archive, "a.txt"), keptBefore);
  ASSERT_EQ(run("a -xr " + archive + " *").code, 0);
  // The add command ignores times: a file dated 900000000 replaces the copy dated 1000000000.
  EXPECT_NE(rawMember(archive, "a.txt"), keptBefore);
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"}) << "temporary file left behind";
}

TEST_F(Commands, DamagedOrForeignArchiveIsAnErrorAndStaysAsItWas) {
  ASSERT_EQ(run("a -xr " + archive + " *").code, 0);
  std::string bytes = readHostFile(archive);
  struct Case {
    std::string contents;
    int code;
  } cases[] = {
      {bytes.substr(0, bytes.size() / 2), kHeaderBroken},  // cut in the middle of the data
      {bytes.substr(0, 30), kHeaderBroken},                // cut inside a header
      {"plain text, not an archive", kNotArchive},
  };
  for (const Case& c : cases) {
    writeHostFile(archive, c.contents);
    const auto r = run("u -xr " + archive + " *");
    EXPECT_EQ(r.code, c.code) << r.report;
    // A refused update must leave even a damaged archive byte for byte as it was, since the user
    // may still want to recover something from it.
    EXPECT_EQ(readHostFile(archive), c.contents);
    EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"});
  }
}

TEST_F(Commands, BytesDoNotDependOnTheNumberOfThreads) {
  for (int i = 0; i < 40; ++i) {
    const std::string name = src + "/f" + std::to_string(i);
    // Sizes are mixed so that threads finish out of step: every third file is noise, from 0 bytes
    // at i = 0 to 19500 at i = 39, and the others are text of up to 115000 bytes at i = 38.
    writeHostFile(name, i % 3 ? test::textBytes(1000 + i * 3000, i) : test::noiseBytes(i * 500, i));
  }
  for (const std::string effort : {"", "-e1 ", "-e5 ", "-e6 ", "-e7 ", "-e8 ", "-e9 "}) {
    // The reference starts afresh for each effort, because effort may change the bytes while the
    // thread count may not. The run with one thread fills it.
    std::string reference;
    for (const char* threads : {"1", "2", "8"}) {
      ::setenv("UNLHA_THREADS", threads, 1);
      ::unlink(archive.c_str());
      const auto r = run("a -xr -o7 " + effort + archive + " *");
      ASSERT_EQ(r.code, 0) << r.report;
      const std::string bytes = readHostFile(archive);
      if (reference.empty()) {
        reference = bytes;
      } else {
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary archives.
        EXPECT_TRUE(bytes == reference) << effort << threads << " threads gave other bytes";
      }
    }
  }
  ::unsetenv("UNLHA_THREADS");
  // The 40 new files join a.txt, sub, sub/b.bin and sub/empty.txt from the fixture, which makes
  // 44.
  EXPECT_EQ(test::memberPaths(archive).size(), 44u);
}

TEST_F(Commands, DeleteRemovesOnlyNamedMembers) {
  ASSERT_EQ(run("a -xr " + archive + " *").code, 0);
  // The name is given with a backslash and must match the member stored as sub/b.bin. The folder
  // member "sub" stays.
  auto r = run("d " + archive + " sub\\b.bin");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(test::memberPaths(archive),
            (std::vector<std::string>{"a.txt", "sub", "sub/empty.txt"}));
  const std::string before = readHostFile(archive);
  EXPECT_EQ(run("d " + archive + " nothing.here").code, kNoFiles);
  EXPECT_EQ(run("d " + archive).code, kNoFiles) << "d without names must not empty the archive";
  EXPECT_EQ(readHostFile(archive), before);
}

TEST_F(Commands, MissingThingsAreClearErrors) {
  EXPECT_EQ(run("l " + out + "/none.lzh").code, kArchiveNotFound);
  EXPECT_EQ(run("t " + out + "/none.lzh").code, kArchiveNotFound);
  // The archive's own folder is fine here and only the work folder is missing, so the code must
  // name the temporary file. In the next line it is the archive's folder that is missing.
  EXPECT_EQ(run("a -x \"-w" + dir.file("no-such") + "\" " + archive + " *").code, kTempFile);
  EXPECT_EQ(run("a -x " + dir.file("no-such/x.lzh") + " *").code, kCannotWrite);
  EXPECT_EQ(run("a -x " + archive + " *.nothing").code, kNoFiles);
  auto r = run("z " + archive);
  EXPECT_EQ(r.code, kBadCommand);
  EXPECT_NE(r.report.find("unknown command"), std::string::npos);
  EXPECT_EQ(folderNames(out), std::vector<std::string>{});
}

TEST_F(Commands, ArchiveAndTemporaryFileInsideTheSourceAreNeverAdded) {
  // Archive and work folder both inside the folder being archived.
  for (int round = 0; round < 2; ++round) {
    writeHostFile(src + "/changed.txt", std::to_string(round));
    // The second round finds IN.LZH already in the folder and matched by *. The file is 100
    // seconds newer by then, so the update has to rewrite the archive instead of stopping as up to
    // date.
    setMtime(src + "/changed.txt", 1000000000 + round * 100);
    const auto r = run("u -xr \"-w" + src + "/sub\" " + src + "/IN.LZH *");
    ASSERT_EQ(r.code, 0) << r.report;
  }
  const std::vector<std::string> paths = test::memberPaths(src + "/IN.LZH");
  EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", "changed.txt", "sub", "sub/b.bin",
                                             "sub/empty.txt"}));
  EXPECT_EQ(folderNames(src + "/sub"), (std::vector<std::string>{"b.bin", "empty.txt"}));
}

TEST_F(Commands, ExclusionsMatchNamesAndStoredPaths) {
  writeHostFile(src + "/sub/PAGEFILE.SYS", "swap");
  writeHostFile(src + "/win386.swp", "swap");
  // Three ways of matching: a bare name applies at any depth, as for sub/PAGEFILE.SYS; case is
  // ignored, as WIN386.SWP drops win386.swp; and a pattern with a folder is held against the
  // stored path, so sub\*.bin drops sub/b.bin.
  const auto r = run("a -xr -jxPAGEFILE.SYS -jxWIN386.SWP -jxsub\\*.bin " + archive + " *");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(test::memberPaths(archive), (std::vector<std::string>{"a.txt", "sub", "sub/empty.txt"}));
}

TEST_F(Commands, ReadOnlyArchiveIsNotReplaced) {
  ASSERT_EQ(run("a -x " + archive + " a.txt").code, 0);
  ASSERT_EQ(::chmod(archive.c_str(), 0444), 0);
  const std::string before = readHostFile(archive);
  writeHostFile(src + "/new.txt", "new");
  // Renaming a new file over an old one needs write permission on the folder only, so the system
  // alone would not protect a read-only archive from being replaced that way.
  EXPECT_EQ(run("a -x " + archive + " new.txt").code, kReadOnly);
  EXPECT_EQ(run("d " + archive + " a.txt").code, kReadOnly);
  EXPECT_EQ(run("u -x " + archive + " a.txt").code, 0) << "nothing to update: nothing to write";
  EXPECT_EQ(readHostFile(archive), before);
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"});
  // Its mode is kept when it is writable again.
  ASSERT_EQ(::chmod(archive.c_str(), 0640), 0);
  ASSERT_EQ(run("a -x " + archive + " new.txt").code, 0);
  struct stat st;
  ASSERT_EQ(::stat(archive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Commands, OddCommandLinesFailCleanly) {
  const std::string lines[] = {
      "\"",       "\"\"",     "a \"\"",     "-",      "/",         "a -w",    "a \"-jx\" x.lzh",
      "l \"\"",   "x",        "a -x -r",   "l .",    "t " + src, "a - x.lzh", "a x.lzh \"\"",
      std::string(100000, 'a'), "l " + std::string(5000, '/') + "x",
  };
  // The lines cover stray quotes, lone switch characters, missing names, a folder given as the
  // archive, and arguments longer than the usual path limit of 4096 bytes. Each must end in an
  // error code and a report, not in a crash.
  for (const std::string& line : lines) {
    const auto r = run(line);
    EXPECT_GE(r.code, 0x8000) << line.substr(0, 40) << "\n" << r.report;
    EXPECT_NE(r.report.find("error 0x"), std::string::npos) << line.substr(0, 40);
  }
  EXPECT_EQ(folderNames(out), std::vector<std::string>{});
  // Commands run in the source folder, so an archive made by mistake under a relative name would
  // show up in this list.
  EXPECT_EQ(folderNames(src), (std::vector<std::string>{"a.txt", "sub"})) << "an archive was made";
}

TEST_F(Commands, NamesCp932CannotHoldAreArchivedAndComeBackExactly) {
  ASSERT_EQ(run("a -xr " + archive + " *").code, 0);
  const std::string emoji = "a\xF0\x9F\x98\x80.txt";  // a😀.txt
  writeHostFile(src + "/" + emoji, "smile");
  ::mkdir((src + "/Größe").c_str(), 0755);
  writeHostFile(src + "/Größe/Café.txt", "accents");
  // é and è both become an underscore, so the two files share the stored form Caf_.txt and only
  // their UTF-16 names tell them apart. If those names were ignored, one file would be taken for
  // the other.
  writeHostFile(src + "/Größe/Cafè.txt", "same CP932 form");
  auto r = run("u -xr " + archive + " *");
  ASSERT_EQ(r.code, 0) << r.report;
  // Each character that CP932 lacks becomes one underscore: ö and ß give Gr__e, and the emoji
  // gives a single one although UTF-16 needs two units for it.
  for (const char* line : {"stored as a_.txt for readers without UTF-16 names: a\xF0\x9F\x98\x80.txt",
                           "stored as Gr__e/Caf_.txt for readers without UTF-16 names: Größe/Café.txt",
                           "stored as Gr__e/Caf_.txt for readers without UTF-16 names: Größe/Cafè.txt",
                           "stored as Gr__e for readers without UTF-16 names: Größe"}) {
    EXPECT_NE(r.report.find(line), std::string::npos) << line << "\n" << r.report;
  }
  EXPECT_EQ(r.report.find("stored as sub"), std::string::npos) << r.report;
  // The stored exact names match the files, so nothing is new the next time.
  r = run("u -xr " + archive + " *");
  EXPECT_NE(r.report.find("up to date"), std::string::npos) << r.report;

  const std::string target = dir.file("x");
  r = run("x " + archive + " " + target + "/");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(readHostFile(target + "/" + emoji), "smile");
  // Names sort by their bytes, and in UTF-8 è (C3 A8) comes before é (C3 A9).
  EXPECT_EQ(folderNames(target + "/Größe"), (std::vector<std::string>{"Cafè.txt", "Café.txt"}));
  EXPECT_EQ(readHostFile(target + "/Größe/Café.txt"), "accents");
  EXPECT_EQ(readHostFile(target + "/Größe/Cafè.txt"), "same CP932 form");
}

TEST_F(Commands, AnArchiveReachedThroughLinksIsUpdatedWhereItLives) {
  const std::string real = out + "/real/A.LZH";
  ::mkdir((out + "/real").c_str(), 0755);
  ASSERT_EQ(run("a -x " + real + " a.txt").code, 0);
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real/A.LZH", (out + "/link.lzh").c_str()), 0);
  ASSERT_EQ(::symlink(out.c_str(), dir.file("outlink").c_str()), 0);
  // Following chain.lzh takes three steps: through the folder link outlink to out, then to
  // link.lzh, then to real/A.LZH. That last target is relative, so it must be resolved against the
  // folder that holds the link, not against the current folder.
  ASSERT_EQ(::symlink((dir.file("outlink") + "/link.lzh").c_str(), dir.file("chain.lzh").c_str()), 0);

  writeHostFile(src + "/new.txt", "new");
  ASSERT_EQ(run("u -x " + out + "/link.lzh new.txt").code, 0);
  writeHostFile(src + "/newer.txt", "newer");
  ASSERT_EQ(run("u -x " + dir.file("chain.lzh") + " newer.txt").code, 0);

  EXPECT_EQ(test::memberPaths(real), (std::vector<std::string>{"a.txt", "new.txt", "newer.txt"}));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell whether a regular file
  // had taken its place.
  ASSERT_EQ(::lstat((out + "/link.lzh").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  ASSERT_EQ(::lstat(dir.file("chain.lzh").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The archive's real folder is checked as well as the link's, since a temporary file could be
  // left in either.
  EXPECT_EQ(folderNames(out + "/real"), std::vector<std::string>{"A.LZH"}) << "temporary file left behind";
  EXPECT_EQ(folderNames(out), (std::vector<std::string>{"link.lzh", "real"}));
}

TEST_F(Commands, ExtractionThatSkipsMembersSaysSoAfterExtractingTheRest) {
  ASSERT_EQ(run("a -xr " + archive + " *").code, 0);
  // The target does not exist yet: it is made, parents and all.
  const std::string target = dir.file("new/deeper");
  auto r = run("x " + archive + " " + target + "/");
  ASSERT_EQ(r.code, 0) << r.report;
  EXPECT_EQ(readHostFile(target + "/sub/b.bin"), readHostFile(src + "/sub/b.bin"));

  // A file that is there already is left alone; the rest comes out.
  ::unlink((target + "/sub/b.bin").c_str());
  // a.txt now differs from its stored copy and b.bin is gone, so one run shows both that the
  // existing file is kept and that the missing one is still extracted.
  writeHostFile(target + "/a.txt", "mine");
  r = run("x " + archive + " " + target + "/");
  // Skipping has a code of its own, so a caller can tell a partial extraction from a complete one
  // even though files were written.
  EXPECT_EQ(r.code, kSkippedMembers) << r.report;
  EXPECT_NE(r.report.find("skipped (already exists): a.txt"), std::string::npos) << r.report;
  EXPECT_EQ(readHostFile(target + "/a.txt"), "mine");
  EXPECT_EQ(readHostFile(target + "/sub/b.bin"), readHostFile(src + "/sub/b.bin"));

  // An archive that holds one name twice: the first copy comes out.
  ASSERT_EQ(run("a -x " + out + "/one.lzh a.txt").code, 0);
  const std::string one = readHostFile(out + "/one.lzh");
  // An LZH archive ends with a zero byte. Dropping it from the first copy lets the second header
  // follow directly, so N bytes become 2N - 1 and the reader sees two members with the same name.
  // With the byte left in, reading would end after the first.
  writeHostFile(out + "/twice.lzh", one.substr(0, one.size() - 1) + one);
  const std::string fresh = dir.file("fresh");
  r = run("x " + out + "/twice.lzh " + fresh + "/");
  // The target folder is new, so the skip can only come from the repeated name and not from a file
  // that was there before the command.
  EXPECT_EQ(r.code, kSkippedMembers) << r.report;
  EXPECT_NE(r.report.find("skipped (the archive holds this name twice): a.txt"), std::string::npos) << r.report;
  EXPECT_EQ(readHostFile(fresh + "/a.txt"), readHostFile(src + "/a.txt"));
}

}  // namespace
}  // namespace ravolk::unlha
