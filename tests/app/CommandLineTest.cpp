/*
 * Checks how a command line turns into a list of folders or the name of a job file, from the
 * uninstall switch and single tokens up to whole lines. The fixture sets up drives C and D on host
 * folders and makes C current; E is never created and stands for a drive that does not exist. A
 * successful folder test changes the current folder in the shared DriveMap instance, and some
 * tests use that as evidence of what was examined.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "tests/support/TempDrives.h"
#include "tests/support/Unprivileged.h"

namespace ravolk {
namespace {

using Folders = std::vector<std::string>;

// The line is compared as a whole, without trimming: a blank at either end, quotes or a further
// word make it an ordinary command line. Only letter case is free.
TEST(CommandIsUninstall, OnlyTheSwitchAlone) {
  const std::pair<const char*, bool> cases[] = {
      {"/U", true},   {"/u", true},    {"/U C:\\DATA", false}, {" /U", false}, {"/U ", false},
      {"", false},    {"U", false},    {"/UU", false},         {"-U", false},  {"\"/U\"", false}};
  for (const auto& [line, expected] : cases) EXPECT_EQ(Command_IsUninstall(line), expected) << line;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names cover what a line can trip over: a blank, a quote inside a name, non-ASCII text
    // and a folder ending in .rvk.
    for (const char* folder : {"C:\\A", "C:\\B", "C:\\My Files", "C:\\Data", "C:\\JOBS",
                               "C:\\Q\"x", "C:\\写真", "D:\\B", "C:\\dir.rvk"})
      drives.makeFolder(folder);
    drives.writeFile("C:\\JOBS\\x.rvk", "D:\\\r\n");
    drives.writeFile("C:\\JOBS\\Second.RVK", "D:\\\r\n");
    drives.writeFile("C:\\notes.txt", "text");
    ASSERT_TRUE(platform::DriveMap::instance().changeDrive('C'));
  }
  test::TempDrives drives;
};

// The result is true when the line was read to its end, and false at a job file or an unclosed
// quote. The list is empty in both false cases, so only jobFile tells them apart.
TEST_F(CommandLineTest, ReadsFoldersAndStopsAtTheFirstJobFile) {
  struct Case {
    std::string line;
    bool result;
    Folders list;
    std::string jobFile;
  };
  // A host path is accepted as well and comes back in drive form.
  const std::string hostA = drives.hostPath("C:\\A");
  // Only a space separates tokens, so the line with a tab is one token that names nothing. A
  // closing quote also ends a token, which lets two quoted names touch, while a quote inside an
  // unquoted token belongs to the name. C:\dir.rvk is added as a folder in spite of its extension.
  const std::vector<Case> cases = {
      {"C:\\A \"C:\\My Files\" D:\\B", true, {"C:\\A", "C:\\My Files", "D:\\B"}, ""},
      {"c:\\data d:\\b", true, {"C:\\Data", "D:\\B"}, ""},
      {"/U C:\\A", true, {"C:\\A"}, ""},
      {"C:\\A C:\\JOBS\\x.rvk C:\\B", false, {}, "C:\\JOBS\\x.rvk"},
      {"c:\\jobs\\second.rvk C:\\JOBS\\x.rvk", false, {}, "C:\\JOBS\\Second.RVK"},
      {"C:\\A \"C:\\B", false, {}, ""},
      {"\"C:\\A", false, {}, ""},
      {"DATA C: \\\\server\\share \\A C:\\A", true, {"C:\\A"}, ""},
      {"C:\\A  C:\\B", true, {"C:\\A", "C:\\B"}, ""},
      {"C:\\A\tC:\\B", true, {}, ""},
      {"C:\\notes.txt C:\\A", true, {"C:\\A"}, ""},
      {"C:\\A C:\\A", true, {"C:\\A", "C:\\A"}, ""},
      {"C:\\Missing E:\\X C:\\A", true, {"C:\\A"}, ""},
      {"\"\" C:\\A \"\"", true, {"C:\\A"}, ""},
      {"C:\\Q\"x C:\\写真", true, {"C:\\Q\"x", "C:\\写真"}, ""},
      {"\"C:\\My Files\"\"C:\\A\"", true, {"C:\\My Files", "C:\\A"}, ""},
      {"C:\\dir.rvk", true, {"C:\\dir.rvk"}, ""},
      {"C:\\ D:\\", true, {"C:\\", "D:\\"}, ""},
      {hostA + " \"" + drives.hostPath("C:\\My Files") + "\"", true, {"C:\\A", "C:\\My Files"}, ""},
      {"", true, {}, ""},
      {" ", true, {}, ""},
  };
  for (const Case& c : cases) {
    Folders list;
    // Starts filled, so a call that leaves jobFile untouched fails every case that expects an
    // empty name.
    std::string jobFile = "stale";
    EXPECT_EQ(Command_Read(c.line, list, jobFile), c.result) << c.line;
    EXPECT_EQ(list, c.list) << c.line;
    EXPECT_EQ(jobFile, c.jobFile) << c.line;
  }
}

TEST_F(CommandLineTest, AJobFileEmptiesTheWholeList) {
  // This entry was there before the call, so the test shows that the caller's earlier folders go
  // too, not just those read from this line.
  Folders list{"C:\\Earlier"};
  std::string jobFile;
  EXPECT_FALSE(Command_Read("C:\\A C:\\JOBS\\x.rvk", list, jobFile));
  EXPECT_TRUE(list.empty());
}

TEST_F(CommandLineTest, TokensAfterTheJobFileAreNotLookedAt) {
  platform::DriveMap& map = platform::DriveMap::instance();
  Folders list;
  std::string jobFile;
  Command_Read("C:\\A C:\\JOBS\\x.rvk C:\\B", list, jobFile);
  // Testing C:\A made it C's current folder; C:\B was never tested.
  EXPECT_EQ(map.currentDirectoryOf('C'), "C:\\A");
}

TEST_F(CommandLineTest, CommandTokenOutcomes) {
  const std::pair<const char*, TokenOutcome> cases[] = {
      {"", TokenOutcome::PassedOver},
      {"C:\\A", TokenOutcome::FolderAdded},
      {"C:\\JOBS\\X.RVK", TokenOutcome::JobFileFound},
      {"C:\\notes.txt", TokenOutcome::PassedOver},
      {"A", TokenOutcome::PassedOver},
      {"E:\\", TokenOutcome::PassedOver},
  };
  for (const auto& [token, outcome] : cases) {
    Folders list;
    std::string jobFile;
    EXPECT_EQ(Command_Token(token, list, jobFile), outcome) << token;
    // The outcome has to agree with the side effects: a folder is added only for FolderAdded, and
    // jobFile is filled only for JobFileFound.
    EXPECT_EQ(list.size(), outcome == TokenOutcome::FolderAdded ? 1u : 0u) << token;
    EXPECT_EQ(jobFile.empty(), outcome != TokenOutcome::JobFileFound) << token;
  }
}

TEST_F(CommandLineTest, DirExistChangesTheFolderOfThatDriveOnly) {
  platform::DriveMap& map = platform::DriveMap::instance();
  // D is not the current drive, so only its remembered folder moves and the program stays on C.
  EXPECT_TRUE(Dir_Exist("D:\\B"));
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectoryOf('D'), "D:\\B");

  EXPECT_TRUE(Dir_Exist("C:\\A"));
  EXPECT_EQ(map.currentDirectory(), "C:\\A");
  // On the current drive the process's own working directory has to follow, which getcwd reports
  // as a host path.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), drives.hostPath("C:\\A"));

  EXPECT_FALSE(Dir_Exist("C:\\Missing"));
  EXPECT_FALSE(Dir_Exist("C:\\notes.txt"));
  EXPECT_FALSE(Dir_Exist("E:\\"));
  EXPECT_EQ(map.currentDirectory(), "C:\\A") << "a failed test changes nothing";
}

TEST_F(CommandLineTest, FileExistNeedsAReadableFile) {
  EXPECT_TRUE(File_Exist("C:\\notes.txt"));
  EXPECT_TRUE(File_Exist("C:\\JOBS\\x.rvk"));
  EXPECT_FALSE(File_Exist("C:\\A"));
  EXPECT_FALSE(File_Exist("C:\\none.txt"));
  EXPECT_FALSE(File_Exist("E:\\x.rvk"));
}

TEST_F(CommandLineTest, UnreadableJobFileIsPassedOver) {
  ASSERT_EQ(::chmod(drives.hostPath("C:\\JOBS\\x.rvk").c_str(), 0), 0);
  // Root can read a file whatever its mode, so the checks must run without root for mode 0 to have
  // an effect.
  test::runWithoutRoot(drives.folder(), [] {
    EXPECT_FALSE(File_Exist("C:\\JOBS\\x.rvk"));
    EXPECT_TRUE(File_Exist("C:\\JOBS\\Second.RVK"));
    Folders list;
    std::string jobFile;
    EXPECT_TRUE(Command_Read("C:\\JOBS\\x.rvk C:\\A", list, jobFile))
        << "an unreadable job file is passed over";
    EXPECT_EQ(list, Folders{"C:\\A"});
    EXPECT_EQ(jobFile, "");
  });
}

TEST_F(CommandLineTest, JoinedArgumentsReadBackAsTheSameFolders) {
  const std::vector<std::string> arguments = {"C:\\A", "C:\\My Files", "", "D:\\B"};
  const std::string line = CommandLine_Join(arguments);
  // Arguments that are empty or hold a blank get quotes. The empty one is kept in the line but
  // passed over on reading, so four arguments give three folders.
  EXPECT_EQ(line, "C:\\A \"C:\\My Files\" \"\" D:\\B");
  Folders list;
  std::string jobFile;
  EXPECT_TRUE(Command_Read(line, list, jobFile));
  EXPECT_EQ(list, (Folders{"C:\\A", "C:\\My Files", "D:\\B"}));
  EXPECT_EQ(CommandLine_Join({"/U"}), "/U");
  EXPECT_EQ(CommandLine_Join({}), "");
}

}  // namespace
}  // namespace ravolk
