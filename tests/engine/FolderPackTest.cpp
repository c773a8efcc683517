// One folder through Folder_Pack, against the recording fake library.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/FolderPack.h"
#include "platform/DriveMap.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kSource = "C:\\DATA\\Photos 97";
constexpr const char* kHeader = "[ C:\\DATA\\Photos 97 ]";
// This and the next three texts start with a full-width space, which has to be kept for the
// comparisons to match.
constexpr const char* kPacking = "　圧縮中です";
constexpr const char* kRefused = "　圧縮しません";
constexpr const char* kFailed = "　圧縮できませんでした";
constexpr const char* kDone = "　圧縮正常終了しました";

// Packs against temporary drives and the fake library. The members are built in order, so the
// drives and the fake's environment variables are in place before module and log exist, and are
// taken down after them.
class FolderPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.makeFolder(kSource);
    drives.makeFolder("D:\\ARC");
    drives.makeFolder("D:\\TEMP");
    module.Settings.TMP_DIR = "D:\\TEMP";
  }
  // Binds the fake (or whatever the system folder holds) and packs one folder.
  int16_t pack(const std::string& source, const std::string& output = "D:\\ARC") {
    // Binding again before each pack picks up the system folder the environment names at that
    // moment, which is needed when a nested FakeLibrary points it at an empty folder.
    module.Archiver.Dll_Check();
    return Folder_Pack(source, output, module, log, messages);
  }
  Lines logLines() const { return Lines(log.lines().begin(), log.lines().end()); }
  std::string hostCwd() const {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
  }

  test::TempDrives drives;
  test::FakeLibrary fake;
  basRavolk module;
  RunLog log;
  test::RecordingMessages messages;
};

TEST_F(FolderPackTest, CallsTheLibraryInTheSourceFolder) {
  ASSERT_TRUE(platform::DriveMap::instance().changeDrive('D'));
  EXPECT_EQ(pack(kSource), kPackDone);
  EXPECT_EQ(logLines(), (Lines{kHeader, kPacking, kDone}));
  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].cwd, drives.hostPath(kSource));
  // The first comparison ties the call to PackCommand_Build, the second fixes the text itself, so
  // a change in the builder fails here too. PHOTOS 97 is in upper case because UCase is left at
  // its default.
  EXPECT_EQ(calls[0].command, PackCommand_Build(kSource, "D:\\ARC", module.Settings));
  EXPECT_EQ(calls[0].command,
            "u -+ -xr  \"-wD:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
            "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\"");
  // Afterwards the process stays in the last source folder.
  auto& map = platform::DriveMap::instance();
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), kSource);
  EXPECT_EQ(hostCwd(), drives.hostPath(kSource));
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FolderPackTest, ReturnCodeTable) {
  struct Case {
    const char* codes;
    int running;
    int16_t result;
    Lines lines;
    Lines shown;
    std::size_t calls;
  };
  // Codes 32773 and 32774 give -1 and add a line with the reason before kFailed; the other
  // non-zero codes here give 1 without one. In the last row the library reports itself as running,
  // so its code 0 is never used: no call is made, and the text goes to messages, not to the log.
  const Case cases[] = {
      {"0", 0, 0, {kHeader, kPacking, kDone}, {}, 1},
      {"32773", 0, -1,
       {kHeader, kPacking, "解凍ファイルを格納する空きが足りません", kFailed}, {}, 1},
      {"32774", 0, -1,
       {kHeader, kPacking, "解凍ファイル格納先はリードオンリーです", kFailed}, {}, 1},
      {"1", 0, 1, {kHeader, kPacking, kFailed}, {}, 1},
      {"32799", 0, 1, {kHeader, kPacking, kFailed}, {}, 1},
      {"-1", 0, 1, {kHeader, kPacking, kFailed}, {}, 1},
      {"0", 1, 1, {kHeader, kPacking, kFailed}, {"現在UNLHA32.DLLは使用中です"}, 0},
  };
  for (const auto& c : cases) {
    // A FakeLibrary per row starts an empty call log. The fake takes its call number from that
    // log's line count, so with a log kept from the row before it would look for a second code,
    // find none and return 0. At the end of the row the destructors put back the values of the
    // fixture's fake.
    test::FakeLibrary perCase;
    perCase.setCodes(c.codes);
    perCase.setRunning(c.running);
    log.clear();
    messages.messages.clear();
    EXPECT_EQ(pack(kSource), c.result) << c.codes << "/" << c.running;
    EXPECT_EQ(logLines(), c.lines) << c.codes << "/" << c.running;
    EXPECT_EQ(messages.messages, c.shown) << c.codes << "/" << c.running;
    EXPECT_EQ(perCase.calls().size(), c.calls) << c.codes << "/" << c.running;
  }
}

TEST_F(FolderPackTest, NotCalledWithoutLibraryOrWithoutAName) {
  {
    test::TempDir empty;
    test::FakeLibrary missing(empty.path());
    EXPECT_EQ(pack(kSource), kPackFailed);
    // There is no header line: without a bound library the pack gives up before it announces the
    // folder.
    EXPECT_EQ(logLines(), Lines{kFailed});
    EXPECT_TRUE(missing.calls().empty());
  }
  log.clear();
  // A drive root has no name of its own; the checks pass with output and
  // work folder on another drive.
  EXPECT_EQ(pack("C:\\"), kPackFailed);
  EXPECT_EQ(logLines(), Lines{kFailed});
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FolderPackTest, RefusedByTheChecks) {
  // This refusal needs SubDir on by default; with SubDir 0 an output folder below the source is
  // accepted.
  drives.makeFolder("C:\\DATA\\Photos 97\\OUT");
  EXPECT_EQ(pack(kSource, "C:\\DATA\\Photos 97\\OUT"), kPackFailed);
  EXPECT_EQ(logLines(), Lines{kRefused});
  EXPECT_EQ(messages.messages, Lines{"圧縮ﾌｫﾙﾀﾞが圧縮ﾌｧｲﾙﾌｫﾙﾀﾞを含んでいます。"});

  log.clear();
  messages.messages.clear();
  EXPECT_EQ(pack("C:\\DATA\\Removed"), kPackFailed);
  EXPECT_EQ(logLines(), Lines{kRefused});
  EXPECT_EQ(messages.messages, Lines{"このﾌｫﾙﾀﾟは現在存在していません。"});
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(FolderPackTest, JibunGivesAnAbsoluteWildcardCalledFromTheSourceFolder) {
  module.Settings.Jibun = 1;
  module.Settings.UCase = kFalse;
  EXPECT_EQ(pack(kSource), kPackDone);
  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].cwd, drives.hostPath(kSource));
  EXPECT_EQ(calls[0].command,
            "u -+ -xr  \"-wD:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
            "\"D:\\ARC\\Photos 97.LZH\" \"C:\\DATA\\Photos 97\\*.*.*.*.*.*.*.*.*.*\"");
}

TEST_F(FolderPackTest, HeaderShowsTheShortenedPath) {
  const std::string deep = "C:\\DATA\\Photos 97\\2024\\Summer\\Beach";
  drives.makeFolder(deep);
  EXPECT_EQ(pack(deep), kPackDone);
  // Of the six pieces from C: to Beach the first two and the last two stay; Photos 97 and 2024
  // become the dots.
  EXPECT_EQ(logLines(), (Lines{"[ C:\\DATA\\...\\Summer\\Beach ]", kPacking, kDone}));
}

TEST_F(FolderPackTest, AQuotationMarkInANameNeverReachesTheLibrary) {
  // On this platform a folder name may hold '"'; unquotable, it would turn
  // the rest of the name into switches and file names of its own.
  const std::string tricky = "C:\\DATA\\a\" -jx* \"b";
  drives.makeFolder(tricky);
  EXPECT_EQ(pack(tricky), kPackFailed);
  EXPECT_EQ(logLines(), Lines{kFailed});
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(fake.calls().empty());

  log.clear();
  // The work folder also goes into the command between quotation marks, so one inside TMP_DIR has
  // to stop the call just as one in the folder name does.
  module.Settings.TMP_DIR = "D:\\TEMP\" -d \"";
  EXPECT_EQ(pack(kSource), kPackFailed);
  EXPECT_TRUE(fake.calls().empty());
}

}  // namespace
}  // namespace ravolk
