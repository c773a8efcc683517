// ravolk-batch over twenty folders with the real libunlha32.so: twenty
// archives that lhasa and 7-Zip test clean, and the run log as the program
// writes it.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using ravolk::test::makeHostFolders;
using ravolk::test::readHostFile;
using ravolk::test::TempDir;
using ravolk::test::writeHostFile;

// Returns the exit code, or -1 if the pipe cannot be opened or the command did not exit normally.
// The output is replaced on each run, but keeps its old content when popen fails.
int runShell(const std::string& command, std::string& output) {
  // The added redirection binds to the last command of the line. In a line that ends in "exit $?"
  // it applies to exit, and the program's own redirections stay in force.
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  output.clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  // pclose waits for the command to end, so the pipe is drained first; a command blocked on a full
  // pipe would never finish.
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Drops one CR before each LF, so logs with either line end compare equal. A last line without a
// line end is kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string folderName(int i) {
  char name[32];
  // Numbers 5, 10, 15 and 20 get a Japanese name, as in "写真 05", so double-byte names pass through
  // the command line, the log and the archive name.
  std::snprintf(name, sizeof name, i % 5 == 0 ? "写真 %02d" : "Folder %02d", i);
  return name;
}

// Each folder: text, noise, an empty file, a sub-folder tree, an empty folder.
void fillFolder(const std::string& host, int seed) {
  // The generator is fixed by the C++ standard, so a seed gives the same content on every run.
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < 20000 + 3000 * size_t(seed)) text += "line " + std::to_string(rng() % 977) + " of the log\n";
  // Sizes grow with the seed: folder 1 gets 5,700 bytes of noise and at least 23,000 of text,
  // folder 20 gets 19,000 and at least 80,000. The noise hardly compresses while the text does so
  // well.
  std::string noise(5000 + 700 * size_t(seed), '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  writeHostFile(host + "/notes.txt", text);
  writeHostFile(host + "/data.bin", noise);
  writeHostFile(host + "/empty.txt", "");
  writeHostFile(host + "/sub/deeper/more.txt", text.substr(0, 1000));
  makeHostFolders(host + "/nothing");
}

TEST(BatchRunEndToEnd, TwentyFoldersGiveTwentyCleanArchivesAndTheRunLog) {
  TempDir dir;
  const std::string c = dir.file("c"), d = dir.file("d");
  makeHostFolders(c + "/TEMP");
  makeHostFolders(d + "/ARC");
  makeHostFolders(dir.file("config"));
  std::string folders;
  std::vector<std::string> expectedLog;
  for (int i = 1; i <= 20; ++i) {
    fillFolder(c + "/DATA/" + folderName(i), i);
    folders += " 'C:\\DATA\\" + folderName(i) + "'";
    expectedLog.push_back("[ C:\\DATA\\" + folderName(i) + " ]");
    expectedLog.push_back("　圧縮中です");
    expectedLog.push_back("　圧縮正常終了しました");
  }
  expectedLog.push_back("全て終了しました");

  // Drives, settings folder and library folder all come from the environment, so the run does not
  // depend on the user's own setup. Single quotes keep the shell from touching spaces and
  // backslashes.
  const std::string env = "cd '" + c + "/TEMP' && RAVOLK_DRIVES='C=" + c + ";D=" + d +
                          "' XDG_CONFIG_HOME='" + dir.file("config") +
                          "' RAVOLK_SYSTEM_DIR='" UNLHA_LIBRARY_DIR "' ";
  std::string output;
  ASSERT_EQ(runShell(env + "'" RAVOLK_BATCH "' --out 'D:\\ARC'" + folders, output), 0) << output;
  EXPECT_EQ(linesOf(output), expectedLog) << output;

  for (int i = 1; i <= 20; ++i) {
    std::string upper = folderName(i);
    // The archive takes the folder's name in upper case: "Folder 07" becomes "FOLDER 07.LZH". The
    // bytes of "写真" lie outside ASCII and stay as they are in the C locale. The cast is needed
    // because toupper is undefined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string archive = d + "/ARC/" + upper + ".LZH";
    std::string report;
    EXPECT_EQ(runShell("lhasa t '" + archive + "'", report), 0) << archive << "\n" << report;
    // lhasa stops quietly at a header it cannot read: count what it tested.
    size_t tested = 0;
    for (size_t at = report.find("Tested"); at != std::string::npos; at = report.find("Tested", at + 1)) ++tested;
    // The four are notes.txt, data.bin, empty.txt and sub/deeper/more.txt; folders are not
    // counted.
    EXPECT_EQ(tested, 4u) << archive << "\n" << report;
    EXPECT_EQ(runShell("7zz t '" + archive + "'", report), 0) << archive << "\n" << report;
    EXPECT_NE(report.find("Everything is Ok"), std::string::npos) << report;
  }

  // A second run updates nothing: the archives stay byte for byte.
  const std::string before = readHostFile(d + "/ARC/FOLDER 07.LZH");
  // The log is expected to be the same as in the first run, although the sources have not changed
  // in between.
  ASSERT_EQ(runShell(env + "'" RAVOLK_BATCH "' --out 'D:\\ARC'" + folders, output), 0) << output;
  EXPECT_EQ(linesOf(output), expectedLog);
  EXPECT_EQ(readHostFile(d + "/ARC/FOLDER 07.LZH"), before);
}

// Several folders at once give the log of one job, line for line, and the
// same archives byte for byte.
TEST(BatchRunEndToEnd, JobsGiveTheLogAndTheArchivesOfOneJob) {
  TempDir dir;
  const std::string c = dir.file("c"), d = dir.file("d");
  makeHostFolders(c + "/TEMP");
  makeHostFolders(dir.file("config"));
  std::string folders;
  // The refused folder goes in after the fourth, in the middle of the list, where a mix-up between
  // parallel jobs would show in the order of the log.
  for (int i = 1; i <= 9; ++i) {
    fillFolder(c + "/DATA/" + folderName(i), i);
    folders += " 'C:\\DATA\\" + folderName(i) + "'";
    // The temporary folder is refused: its line keeps its place.
    if (i == 4) folders += " 'C:\\TEMP'";
  }
  const std::string env = "cd '" + c + "/TEMP' && RAVOLK_DRIVES='C=" + c + ";D=" + d +
                          "' XDG_CONFIG_HOME='" + dir.file("config") +
                          "' RAVOLK_SYSTEM_DIR='" UNLHA_LIBRARY_DIR "' ";
  makeHostFolders(d + "/ONE");
  makeHostFolders(d + "/FOUR");
  // The log alone (stdout); the messages on stderr come from other processes.
  std::string messages;
  // The single refused folder makes the exit code 1, although the nine others are archived. The
  // relative log name lands in C:\TEMP because the line starts with a cd to it.
  EXPECT_EQ(runShell(env + "'" RAVOLK_BATCH "' --out 'D:\\ONE'" + folders + " > one.log 2>/dev/null; exit $?",
                     messages), 1) << messages;
  EXPECT_EQ(runShell(env + "'" RAVOLK_BATCH "' --jobs 4 --out 'D:\\FOUR'" + folders +
                         " > four.log 2>/dev/null; exit $?",
                     messages), 1) << messages;
  const std::string oneJob = readHostFile(c + "/TEMP/one.log");
  const std::string fourJobs = readHostFile(c + "/TEMP/four.log");
  EXPECT_EQ(linesOf(fourJobs), linesOf(oneJob));
  // Nine folders with three lines each, one line for the refused folder and the closing line make
  // 29.
  EXPECT_EQ(linesOf(oneJob).size(), 9u * 3 + 1 + 1);
  for (int i = 1; i <= 9; ++i) {
    std::string upper = folderName(i);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string one = readHostFile(d + "/ONE/" + upper + ".LZH");
    // Without this check two empty results would pass as equal archives.
    EXPECT_FALSE(one.empty()) << upper;
    // Comparing inside EXPECT_TRUE keeps the binary content out of the failure report.
    EXPECT_TRUE(one == readHostFile(d + "/FOUR/" + upper + ".LZH")) << upper;
  }
}

TEST(BatchRunEndToEnd, AFolderWithNamesCp932CannotHoldIsArchived) {
  TempDir dir;
  const std::string c = dir.file("c"), d = dir.file("d");
  makeHostFolders(c + "/TEMP");
  makeHostFolders(d + "/ARC");
  makeHostFolders(dir.file("config"));
  // Code page 932 has no é, ö or ß, so the test covers such names for a file, for a folder and for
  // a file inside that folder.
  writeHostFile(c + "/DATA/Docs/Café.txt", "café\n");
  writeHostFile(c + "/DATA/Docs/Größe/Straße.dat", "street\n");

  const std::string env = "cd '" + c + "/TEMP' && RAVOLK_DRIVES='C=" + c + ";D=" + d +
                          "' XDG_CONFIG_HOME='" + dir.file("config") +
                          "' RAVOLK_SYSTEM_DIR='" UNLHA_LIBRARY_DIR "' ";
  std::string output;
  ASSERT_EQ(runShell(env + "'" RAVOLK_BATCH "' --out 'D:\\ARC' 'C:\\DATA\\Docs'", output), 0) << output;
  EXPECT_EQ(linesOf(output), (std::vector<std::string>{"[ C:\\DATA\\Docs ]", "　圧縮中です",
                                                      "　圧縮正常終了しました", "全て終了しました"}))
      << output;

  const std::string archive = d + "/ARC/DOCS.LZH";
  std::string report;
  EXPECT_EQ(runShell("lhasa t '" + archive + "'", report), 0) << report;
  // lhasa shows the name with an underscore where the é cannot be held.
  EXPECT_NE(report.find("Caf_.txt"), std::string::npos) << report;
  // libarchive reads the exact names from the UTF-16 headers.
  EXPECT_EQ(runShell("LC_ALL=C.UTF-8 bsdtar -tf '" + archive + "'", report), 0) << report;
  EXPECT_NE(report.find("Café.txt"), std::string::npos) << report;
  EXPECT_NE(report.find("Größe/Straße.dat"), std::string::npos) << report;
}

}  // namespace
