// The checks before each archiver call.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/FolderPack.h"
#include "platform/DriveMap.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

// Each text is compared byte for byte with what Folder_Check shows, half-width katakana included,
// so a change of wording or character width in the program has to be made here too.
constexpr const char* kMsgOutput = "圧縮ﾌｫﾙﾀﾞが圧縮ﾌｧｲﾙﾌｫﾙﾀﾞを含んでいます。";
constexpr const char* kMsgTemporary = "圧縮ﾌｫﾙﾀﾞがﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞを含んでいます。";
constexpr const char* kMsgMissing = "このﾌｫﾙﾀﾟは現在存在していません。";

TEST(FolderCheck, RefusalTable) {
  test::TempDrives drives;
  // C:\DATA\TMP is not made, yet a row with it as work folder is accepted: the check does not
  // require the work folder to exist.
  for (const char* folder : {"C:\\DATA\\OUT", "C:\\DATA2", "D:\\OUT", "D:\\TMP", "C:\\Äpfel"})
    drives.makeFolder(folder);
  struct Case {
    const char* source;
    const char* output;
    const char* temporary;
    int16_t subDir;
    const char* message;  // nullptr: accepted
  };
  // With SubDir 1 an output or work folder equal to the source or below it is refused; with SubDir
  // 0 only the source itself is. So C:\DATA\OUT under C:\DATA gives kMsgOutput with 1 and passes
  // with 0. C:\DATA2 passes both times, because a match has to end at a folder boundary.
  const Case cases[] = {
      {"C:\\DATA", "C:\\DATA", "D:\\TMP", 1, kMsgOutput},
      {"C:\\DATA", "C:\\DATA", "D:\\TMP", 0, kMsgOutput},
      {"C:\\DATA", "c:\\data", "D:\\TMP", 0, kMsgOutput},  // letter case ignored
      {"C:\\DATA", "C:\\DATA\\OUT", "D:\\TMP", 1, kMsgOutput},
      {"C:\\DATA", "C:\\data\\out", "D:\\TMP", 1, kMsgOutput},
      {"C:\\DATA", "C:\\DATA\\OUT", "D:\\TMP", 0, nullptr},
      {"C:\\DATA", "C:\\DATA2", "D:\\TMP", 1, nullptr},  // a sibling, not inside
      {"C:\\DATA", "C:\\DATA2", "D:\\TMP", 0, nullptr},
      {"C:\\DATA", "C:\\", "D:\\TMP", 1, nullptr},  // above the source
      {"C:\\", "C:\\DATA", "D:\\TMP", 1, kMsgOutput},
      {"C:\\", "C:\\DATA", "D:\\TMP", 0, nullptr},
      {"C:\\", "D:\\OUT", "D:\\TMP", 1, nullptr},
      {"C:\\DATA", "D:\\OUT", "C:\\DATA\\TMP", 1, kMsgTemporary},
      {"C:\\DATA", "D:\\OUT", "C:\\Data", 0, kMsgTemporary},
      {"C:\\DATA", "D:\\OUT", "C:\\DATA\\TMP", 0, nullptr},
      {"C:\\DATA", "C:\\DATA\\OUT", "C:\\DATA\\TMP", 1, kMsgOutput},  // first refusal only
      {"C:\\Äpfel", "C:\\äPFEL\\x", "D:\\TMP", 1, kMsgOutput},  // beyond ASCII
      {"C:\\GONE", "D:\\OUT", "D:\\TMP", 1, kMsgMissing},
      {"E:\\DATA", "D:\\OUT", "D:\\TMP", 1, kMsgMissing},  // drive not ready
      {"Q:\\DATA", "D:\\OUT", "D:\\TMP", 1, kMsgMissing},  // no such drive
      {"DATA", "D:\\OUT", "D:\\TMP", 1, kMsgMissing},      // not a full path
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.SubDir = c.subDir;
    test::RecordingMessages messages;
    const bool accepted = Folder_Check(c.source, c.output, c.temporary, settings, messages);
    const std::string where = std::string(c.source) + " / " + c.output + " / " + c.temporary +
                              " / SubDir " + std::to_string(c.subDir);
    if (c.message) {
      EXPECT_FALSE(accepted) << where;
      // Comparing the whole list also proves that a refusal shows one message only, which matters
      // in the row where both the output and the work folder lie inside the source.
      EXPECT_EQ(messages.messages, std::vector<std::string>{c.message}) << where;
    } else {
      EXPECT_TRUE(accepted) << where;
      EXPECT_TRUE(messages.messages.empty()) << where;
    }
  }
}

TEST(FolderCheck, LeavesTheSourceAsCurrentFolder) {
  test::TempDrives drives;
  drives.makeFolder("C:\\DATA\\Photos 97");
  drives.makeFolder("D:\\OUT");
  auto& map = platform::DriveMap::instance();
  // Starting on D: makes the results below depend on Folder_Check: without its change of drive,
  // currentDrive would still give D.
  ASSERT_TRUE(map.changeDrive('D'));
  test::RecordingMessages messages;
  ASSERT_TRUE(Folder_Check("C:\\DATA\\Photos 97", "D:\\OUT", "D:\\OUT", Settings{}, messages));
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), "C:\\DATA\\Photos 97");
  char cwd[4096];
  // The working folder of the process has to move along with the drive map, not just the map's own
  // record.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), drives.hostPath("C:\\DATA\\Photos 97"));
}

}  // namespace
}  // namespace ravolk
