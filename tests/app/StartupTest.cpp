/*
 * Follows the program from its start to its close: the uninstall question, the settings and window
 * placement kept between runs, and a job file named on the command line. Most store tests write
 * through a real IniSettingsStore and read the values back, while the shutdown test uses a
 * recording store because it checks the order of writes. The command line tests need drives
 * instead of a store.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/SettingsKeys.h"
#include "tests/support/RecordingMessages.h"
#include "tests/settings/RecordingStore.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk {
namespace {

const std::string kUninstallQuestion = "Ravolkで使用したレジストリを削除します";

class StartupTest : public ::testing::Test {
 protected:
  std::string stored(const std::string& key) {
    // The marker is passed as the default, so getting it back means that the key is absent.
    return store.read(kSettingsApplication, kSettingsSection, key, "<missing>");
  }
  // Members are built in order of declaration and destroyed in reverse, so the settings home is
  // there before the store and outlasts it.
  test::TempSettingsHome home;
  platform::IniSettingsStore store;
};

// A true result means that the program should end, not that anything was deleted, so both answers
// give true.
TEST_F(StartupTest, UninstallAsksAndEndsEitherWay) {
  Settings settings;
  ASSERT_TRUE(Setting_Save(store, settings));

  test::RecordingMessages no(false);
  EXPECT_TRUE(Startup_Uninstall("/u", store, no));
  EXPECT_EQ(no.questions, std::vector<std::string>{kUninstallQuestion});
  EXPECT_EQ(stored("Lzh_Option"), "u -+") << "No keeps the settings";

  test::RecordingMessages yes(true);
  EXPECT_TRUE(Startup_Uninstall("/U", store, yes));
  EXPECT_EQ(stored("Lzh_Option"), "<missing>");
  EXPECT_EQ(stored("UCase"), "<missing>");

  test::RecordingMessages again(true);
  EXPECT_TRUE(Startup_Uninstall("/U", store, again)) << "nothing stored: still ends";
}

TEST_F(StartupTest, NotTheSwitchAsksNothing) {
  test::RecordingMessages messages(true);
  EXPECT_FALSE(Startup_Uninstall("/U C:\\DATA", store, messages));
  EXPECT_FALSE(Startup_Uninstall("", store, messages));
  EXPECT_TRUE(messages.questions.empty());
}

TEST_F(StartupTest, UninstallThenNextStartIsAFirstStart) {
  Settings changed;
  // These values differ from the defaults, as do the state and lengths saved below; otherwise the
  // later checks could not tell a cleared store from an untouched one.
  changed.Font_Size = 8;
  changed.UCase = 0;
  ASSERT_TRUE(Shutdown_Save(store, changed, 2, {1, 2, 3, 4}));
  test::RecordingMessages yes(true);
  ASSERT_TRUE(Startup_Uninstall("/U", store, yes));

  Settings next;
  Setting_Load(store, next, "C:\\");
  EXPECT_EQ(next.Font_Size, 10);
  EXPECT_EQ(next.UCase, -1);
  // With nothing stored, the state passed in comes back, and the lengths are the main window's
  // defaults.
  const MainWindowPlacement placement = Startup_MainWindow(store, 0);
  EXPECT_EQ(placement.state, 0);
  EXPECT_EQ(placement.rect.left, 100);
  EXPECT_EQ(placement.rect.top, 100);
  EXPECT_EQ(placement.rect.width, 5000);
  EXPECT_EQ(placement.rect.height, 5000);
}

TEST_F(StartupTest, MaximisedWindowComesBackWithTheLengthsItReported) {
  // Negative and fractional lengths have to survive the trip through text. A float holds -45.5
  // exactly, so comparing for equality is sound.
  ASSERT_TRUE(Shutdown_Save(store, Settings{}, 2, {-60, -45.5f, 19230, 14400}));
  const MainWindowPlacement placement = Startup_MainWindow(store, 0);
  EXPECT_EQ(placement.state, 2);
  EXPECT_EQ(placement.rect.left, -60);
  EXPECT_EQ(placement.rect.top, -45.5f);
  EXPECT_EQ(placement.rect.width, 19230);
  EXPECT_EQ(placement.rect.height, 14400);
}

TEST(ShutdownSave, WritesStateThenLengthsThenSettings) {
  test::RecordingStore store;
  Settings settings;
  settings.OldDir_In = "C:\\LAST";
  ASSERT_TRUE(Shutdown_Save(store, settings, 2, {10, 20, 3000, 4000}));
  // One state, four lengths and sixteen settings make 21 writes, which puts the first setting at
  // index 5.
  ASSERT_EQ(store.writes.size(), 21u);
  EXPECT_EQ(std::vector<std::string>(store.writes.begin(), store.writes.begin() + 5),
            (std::vector<std::string>{"Main_WindowState", "Main_Left", "Main_Top", "Main_Width",
                                      "Main_Height"}));
  EXPECT_EQ(store.writes[5], "IN_DIR");
  EXPECT_EQ(store.values["RAVOLK|Ravolk Win32|Main_WindowState"], "2");
  EXPECT_EQ(store.values["RAVOLK|Ravolk Win32|Main_Width"], "3000");
  EXPECT_EQ(store.values["RAVOLK|Ravolk Win32|OldDir_In"], "C:\\LAST");
}

class StartupCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.makeFolder("C:\\A");
    drives.makeFolder("D:\\ARC");
    // The first line is the output folder and each further line an entry. C:\DATA is not created,
    // so the job has to load although its entries do not exist.
    drives.writeFile("C:\\job.rvk", "D:\\ARC\r\nC:\\DATA\\A\r\nC:\\DATA\\B\r\n");
    drives.writeFile("C:\\empty.rvk", "");
  }
  test::TempDrives drives;
};

TEST_F(StartupCommandLineTest, EmptyLineNamesNoJobFile) {
  std::vector<std::string> list;
  // A name left from before must be cleared even when the line holds no tokens.
  std::string jobFile = "C:\\stale.rvk";
  EXPECT_FALSE(Startup_CommandLine("", list, jobFile));
  EXPECT_EQ(jobFile, "");
}

TEST_F(StartupCommandLineTest, FoldersOnlyLoadNothing) {
  std::vector<std::string> list;
  std::string jobFile;
  // No job is loaded, but the folders still reach the list.
  EXPECT_FALSE(Startup_CommandLine("C:\\A", list, jobFile));
  EXPECT_EQ(list, std::vector<std::string>{"C:\\A"});
}

TEST_F(StartupCommandLineTest, NamedJobFileIsLoaded) {
  std::vector<std::string> list;
  std::string jobFile;
  // The name is given in capitals and comes back as it is spelled on the drive. C:\A, read before
  // it, is dropped from the list.
  const auto job = Startup_CommandLine("C:\\A C:\\JOB.RVK", list, jobFile);
  ASSERT_TRUE(job);
  EXPECT_EQ(jobFile, "C:\\job.rvk");
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(job->outputFolder, "D:\\ARC");
  EXPECT_EQ(job->entries, (std::vector<std::string>{"C:\\DATA\\A", "C:\\DATA\\B"}));
}

TEST_F(StartupCommandLineTest, EmptyJobFileOnlySetsTheName) {
  std::vector<std::string> list;
  std::string jobFile;
  // An empty file gives no job, yet its name is kept, so a filled jobFile does not prove that a
  // job was loaded.
  EXPECT_FALSE(Startup_CommandLine("C:\\empty.rvk", list, jobFile));
  EXPECT_EQ(jobFile, "C:\\empty.rvk");
}

}  // namespace
}  // namespace ravolk
