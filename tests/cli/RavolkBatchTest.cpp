// ravolk-batch as a user runs it: arguments, exit status, stdout and stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "files/JobListFile.h"
#include "platform/SettingsStore.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk {
namespace {

using Lines = std::vector<std::string>;

// Result of one finished run. The status stays -1 when the child did not exit by itself, for
// example when a signal ended it, so it can't be mistaken for a real exit status.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // Splits stdout at newlines and drops them. A newline at the very end adds no empty line, and
  // empty output gives an empty list, so callers check for that before they use back().
  Lines outLines() const {
    Lines lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Runs ravolk-batch in `workDir` with the test's environment.
Outcome runBatch(const Lines& arguments, const std::string& workDir) {
  // Both streams go to files instead of pipes, so the child can write any amount without blocking
  // on a parent that is still waiting for it. The folder has to live until both files are read
  // back below.
  test::TempDir capture;
  const std::string outFile = capture.file("out"), errFile = capture.file("err");
  const pid_t child = fork();
  // The child must leave this branch through execv or _exit. Returning would run the rest of the
  // tests a second time, and plain exit would flush stdio buffers and run exit handlers copied
  // from the parent.
  if (child == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The capture files are opened before chdir, so their paths are still resolved from the
    // parent's folder. Any failure here ends with 127, a status no test expects, so a broken setup
    // can't pass for a result of the program.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0)
      _exit(127);
    // execv takes a null-terminated array of char pointers, the program itself first. The pointers
    // refer to the strings in `arguments`, which outlive the call; the casts only satisfy the
    // signature, as execv doesn't modify them.
    std::vector<char*> argv{const_cast<char*>(RAVOLK_BATCH)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(RAVOLK_BATCH, argv.data());
    _exit(127);
  }
  Outcome outcome;
  int wstatus = 0;
  // Waiting comes before reading: the two files are complete only once the child has ended.
  if (waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
    outcome.status = WEXITSTATUS(wstatus);
  outcome.out = test::readHostFile(outFile);
  outcome.err = test::readHostFile(errFile);
  return outcome;
}

// The three log lines of one folder: heading, in progress, result. Pass another `last` for a
// different result; a folder refused or failed before its heading is printed doesn't fit this
// pattern.
Lines folderLines(const std::string& folder, const char* last = "　圧縮正常終了しました") {
  return {"[ " + folder + " ]", "　圧縮中です", last};
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Runs the real executable against temporary drives, a temporary settings store and a fake
// archiver library. These members exist before a test calls run(), and the forked child inherits
// the environment as it stands at that moment, so any ScopedEnv or replacement library has to be
// in place first.
class RavolkBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"C:\\A", "C:\\B", "C:\\C", "C:\\My Files", "D:\\ARC", "D:\\WORK"})
      drives.makeFolder(folder);
    // D:\WORK is the library's work folder and also the current folder of each run, which is why
    // an archive that falls back to the current folder shows up as D:\WORK\A.LZH.
    setting("TMP_DIR", "D:\\WORK");
  }
  // Writes straight to the store on disk; a child started afterwards picks the value up. A run
  // already finished is not affected, so one test can change a setting between two runs.
  void setting(const std::string& key, const std::string& value) {
    platform::IniSettingsStore(home.storeFolder()).write("RAVOLK", "Ravolk Win32", key, value);
  }
  Outcome run(const Lines& arguments) {
    // chdir needs a path of the host system, so the drive path is translated here.
    return runBatch(arguments, drives.hostPath("D:\\WORK"));
  }
  // Reads the calls recorded by the fixture's own library, which add up over all runs of a test.
  // Tests that create a further FakeLibrary ask that one for its calls instead.
  Lines commands() const {
    Lines commands;
    for (const auto& call : fake.calls()) commands.push_back(call.command);
    return commands;
  }

  test::TempDrives drives;
  test::TempSettingsHome home;
  test::FakeLibrary fake;
};

TEST_F(RavolkBatchTest, AllArchivedPrintsTheRunLogAndExitsZero) {
  // One source is given as a drive path and the other, like the output folder, as a host path.
  // Both are expected in drive form in the log and in the command.
  const Outcome o =
      run({"--out", drives.hostPath("D:\\ARC"), "C:\\A", drives.hostPath("C:\\My Files")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.outLines(),
            concat({folderLines("C:\\A"), folderLines("C:\\My Files"), {"全て終了しました"}}));
  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].cwd, drives.hostPath("C:\\A"));
  // No options were stored, so this also pins the defaults: the switches "u -+", subfolders
  // included, and the archive name in upper case. The quotes keep the space in MY FILES.LZH within
  // one argument.
  EXPECT_EQ(calls[1].command,
            "u -+ -xr  \"-wD:\\WORK\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
            "\"D:\\ARC\\MY FILES.LZH\" \"*.*.*.*.*.*.*.*.*.*\"");
  EXPECT_EQ(o.err, "");
}

TEST_F(RavolkBatchTest, ExitStatusByOutcome) {
  // `codes` lists the library's return values in call order, and `interruptAt` is the zero-based
  // call during which Ctrl-C arrives, or empty for none. `calls` is how many folders reached the
  // library before the run ended.
  struct Case {
    const char* what;
    const char* codes;
    const char* interruptAt;
    int status;
    std::size_t calls;
    const char* lastLine;
  };
  // Status 1 means the run went to its end with a failed folder, 2 that it was stopped early. With
  // "0,32773,0" the second call stops the run, so the third code is never used and two calls
  // remain. In the Ctrl-C row the call itself returns 0, yet the second folder is not started.
  const Case cases[] = {
      {"a folder failed", "0,1,0", "", 1, 3, "全て終了しました"},
      {"no room stops the run", "0,32773,0", "", 2, 2, "中断しました"},
      {"read-only stops the run", "32774", "", 2, 1, "中断しました"},
      {"Ctrl-C while archiving the first", "0", "0", 2, 1, "中断しました"},
  };
  for (const auto& c : cases) {
    // A new library for each row, so its calls are counted from zero.
    test::FakeLibrary perCase;
    perCase.setCodes(c.codes);
    test::ScopedEnv interrupt("FAKE_UNLHA_INTERRUPT_AT", c.interruptAt);
    const Outcome o = run({"--out", "D:\\ARC", "C:\\A", "C:\\B", "C:\\C"});
    EXPECT_EQ(o.status, c.status) << c.what << "\n" << o.err;
    EXPECT_EQ(perCase.calls().size(), c.calls) << c.what;
    ASSERT_FALSE(o.outLines().empty()) << c.what;
    EXPECT_EQ(o.outLines().back(), c.lastLine) << c.what;
  }
  // The folders not archived are named on stderr.
  test::FakeLibrary failing;
  failing.setCodes("0,1,0");
  EXPECT_NE(run({"--out", "D:\\ARC", "C:\\A", "C:\\B", "C:\\C"}).err.find("C:\\B"),
            std::string::npos);
}

TEST_F(RavolkBatchTest, BadUsageExits64WithoutArchiving) {
  drives.writeFile("D:\\JOBS\\empty.rvk", "");
  const Lines cases[] = {
      {},
      {"--bogus", "C:\\A"},
      {"C:\\A", "--out"},
      {"A", "C:\\Missing", "C:"},              // nothing names an existing folder
      {"--out", "D:\\Missing", "C:\\A"},       // no such output folder
      {"--out", "D:\\ARC", "D:\\JOBS\\empty.rvk"},  // a job file without a line
  };
  // Nothing may reach stdout here, not even a heading, and the library must stay uncalled: usage
  // is settled before the first folder is touched. The explanation goes to stderr alone.
  for (const auto& arguments : cases) {
    const Outcome o = run(arguments);
    EXPECT_EQ(o.status, 64) << (arguments.empty() ? "()" : arguments.back()) << "\n" << o.err;
    EXPECT_NE(o.err, "");
    EXPECT_EQ(o.out, "");
  }
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(RavolkBatchTest, HelpExplainsTheDriveMap) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* word : {"--out", "RAVOLK_DRIVES", "RAVOLK_SYSTEM_DIR", "64"})
    EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

TEST_F(RavolkBatchTest, JobListFileSetsFoldersAndOutput) {
  drives.makeFolder("D:\\OUT2");
  drives.makeFolder("D:\\JOBS");
  test::RecordingMessages messages;
  ASSERT_TRUE(JobList_Save("D:\\JOBS\\x.rvk", "D:\\OUT2", {"C:\\A", "C:\\B"}, messages).ok());
  // The folder before the job file is dropped, the one after it never looked at.
  const Outcome o = run({"C:\\C", "d:\\jobs\\X.RVK", "C:\\Missing"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.outLines(),
            concat({folderLines("C:\\A"), folderLines("C:\\B"), {"全て終了しました"}}));
  // Asserted, not just expected, because the next line indexes into the list.
  ASSERT_EQ(commands().size(), 2u);
  EXPECT_NE(commands()[0].find("\"D:\\OUT2\\A.LZH\""), std::string::npos) << commands()[0];
  EXPECT_EQ(o.err.find("Missing"), std::string::npos);

  // An explicit --out wins over the file's folder.
  const Outcome withOut = run({"--out", "D:\\ARC", "D:\\JOBS\\x.rvk"});
  EXPECT_EQ(withOut.status, 0);
  // The fixture's library keeps recording, so indexes 0 and 1 belong to the first run and 2 is the
  // first folder of this one.
  EXPECT_NE(commands()[2].find("\"D:\\ARC\\A.LZH\""), std::string::npos) << commands()[2];
}

TEST_F(RavolkBatchTest, OutputFolderAndOptionsComeFromTheSettings) {
  drives.makeFolder("D:\\DEFAULT");
  drives.makeFolder("D:\\LAST");
  setting("Lzh_Option", "a -o7");
  setting("UCase", "False");
  setting("OUT_DIR", "D:\\DEFAULT");
  setting("OldDir_Out", "D:\\LAST");
  // `yuko` is the stored Dir_Out_Yuko text. "True" selects the fixed folder in OUT_DIR, "False"
  // the last used one in OldDir_Out; both are stored and both exist, so the archive path tells
  // which was taken.
  struct Case {
    const char* yuko;
    const char* expectedArchive;
  };
  const Case cases[] = {
      {"True", "\"D:\\DEFAULT\\My Files.LZH\""},
      {"False", "\"D:\\LAST\\My Files.LZH\""},
  };
  for (const auto& c : cases) {
    setting("Dir_Out_Yuko", c.yuko);
    test::FakeLibrary perCase;
    EXPECT_EQ(run({"C:\\My Files"}).status, 0);
    ASSERT_EQ(perCase.calls().size(), 1u);
    const std::string command = perCase.calls()[0].command;
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix. The two spaces after -xr are part of the command format.
    EXPECT_EQ(command.rfind("a -o7 -xr  ", 0), 0u) << command;
    EXPECT_NE(command.find(c.expectedArchive), std::string::npos) << command;
  }
  // A default folder that is gone: the current folder, as the window falls back.
  setting("Dir_Out_Yuko", "True");
  setting("OUT_DIR", "D:\\GONE");
  test::FakeLibrary perCase;
  EXPECT_EQ(run({"C:\\A"}).status, 0);
  ASSERT_EQ(perCase.calls().size(), 1u);
  EXPECT_NE(perCase.calls()[0].command.find("\"D:\\WORK\\A.LZH\""), std::string::npos)
      << perCase.calls()[0].command;
}

TEST_F(RavolkBatchTest, NeverWritesTheSettings) {
  // A second settings home, created after the fixture's, takes its place for this run. It is
  // needed because SetUp has already written TMP_DIR to the first one, whose folder would exist
  // whatever the program did.
  test::TempSettingsHome emptyHome;
  EXPECT_EQ(run({"--out", "D:\\ARC", "C:\\A"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(emptyHome.storeFolder()));
}

TEST_F(RavolkBatchTest, HandEditedSettingsAreTakenAsTyped) {
  drives.makeFolder("D:\\new");
  // Replaces the file SetUp wrote. The section and key are in lower case, the key is indented, the
  // value is quoted with a space after it, and one line has no equals sign; the run must cope with
  // each and print no complaint.
  test::writeHostFile(home.storeFolder() + "/RAVOLK.ini",
                      "[ravolk win32]\r\n; my work folder\r\n"
                      "  tmp_dir = \"D:\\new\" \r\nnot a setting\r\nLzh_Option=a -o7\r\n");
  const Outcome o = run({"--out", "D:\\ARC", "C:\\A"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The quotes around -wD:\new belong to the command, not to the stored value, whose own quotes
  // were removed. The lower-case folder name is kept as typed.
  EXPECT_EQ(commands(), Lines{"a -o7 -xr  \"-wD:\\new\"  -jx386SPART.PAR -jxWIN386.SWP "
                              "-jxPAGEFILE.SYS \"D:\\ARC\\A.LZH\" \"*.*.*.*.*.*.*.*.*.*\""});
}

TEST_F(RavolkBatchTest, SettingsFileThatIsNotTextGivesDefaultsAndOneLine) {
  const std::string path = home.storeFolder() + "/RAVOLK.ini";
  // The byte 82 can only continue a UTF-8 character, and none has been started here, so the text
  // is invalid. The Lzh_Option line before it is valid on purpose: it must be ignored as well.
  const std::string content = "[Ravolk Win32]\nLzh_Option=a -o7\nFont_Name=\x82\x6C\x82\x72\n";
  test::writeHostFile(path, content);
  const Outcome o = run({"--out", "D:\\ARC", "C:\\A"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "ravolk-batch: the settings file cannot be read as text (" + path +
                       ": not UTF-8 text); using the default settings and leaving the file as "
                       "it is\n");
  ASSERT_EQ(commands().size(), 1u);
  // The default switches, not "a -o7": one undecodable line discards the whole file, not just that
  // entry.
  EXPECT_EQ(commands()[0].rfind("u -+ -xr ", 0), 0u) << commands()[0];
  EXPECT_EQ(test::readHostFile(path), content);
  // Exactly one entry in the folder, so no backup or temporary copy was left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.storeFolder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(RavolkBatchTest, MessagesGoToStderr) {
  // The output folder lies inside the first source, so C:\A is refused while C:\B can still be
  // archived there. The refusal puts one line in the log, without a heading, and the full message
  // on stderr.
  drives.makeFolder("C:\\A\\OUT");
  const Outcome o = run({"--out", "C:\\A\\OUT", "C:\\A", "C:\\B"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("圧縮ﾌｫﾙﾀﾞが圧縮ﾌｧｲﾙﾌｫﾙﾀﾞを含んでいます。"), std::string::npos) << o.err;
  EXPECT_EQ(o.outLines(),
            concat({{"　圧縮しません"}, folderLines("C:\\B"), {"全て終了しました"}}));
}

TEST_F(RavolkBatchTest, MissingLibraryReportsEveryFolder) {
  test::TempDir empty;
  // Points the library search at an empty folder. Each source then fails with a single line and no
  // heading, but the run still goes to its end, so the status is 1 and not 2.
  test::FakeLibrary missing(empty.path());
  const Outcome o = run({"--out", "D:\\ARC", "C:\\A", "C:\\B"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.outLines(),
            (Lines{"　圧縮できませんでした", "　圧縮できませんでした", "全て終了しました"}));
  EXPECT_NE(o.err.find("libunlha32.so"), std::string::npos);
}

// With several folders at once, the log, the messages and the calls are
// those of one job. A folder that reports no room or a read-only destination
// stops new starts as one job does: with two jobs, the folder still running
// (A, which takes a while) is finished, and C and My Files never start.
TEST_F(RavolkBatchTest, JobsGiveTheRunOfOneJob) {
  // `codeFor` gives a return code to the archive of one name, as in "B.LZH=1", because a code by
  // call order would depend on which child calls first. The first entry of `jobs` is the reference
  // the others are compared with.
  struct Case {
    const char* codeFor;
    std::vector<const char*> jobs;
  };
  // The stopping codes are not tried with four jobs: all four folders would have started before B
  // reports, so the calls could not equal those of one job, which ends after A and B.
  const Case cases[] = {
      {"", {"1", "2", "4"}},
      {"B.LZH=1", {"1", "2", "4"}},
      {"B.LZH=32773", {"1", "2"}},
      {"B.LZH=32774", {"1", "2"}},
  };
  for (const auto& [codeFor, jobCounts] : cases) {
    SCOPED_TRACE(codeFor);
    test::ScopedEnv codes("FAKE_UNLHA_CODE_FOR", codeFor);
    // Half a second per call makes the folders overlap, so the order of finishing is really put to
    // the test.
    test::ScopedEnv delay("FAKE_UNLHA_DELAY_MS", "500");
    const Lines folders{"--out", "D:\\ARC", "C:\\A", "C:\\B", "C:\\C", "C:\\My Files"};
    std::vector<Outcome> outcomes;
    std::vector<Lines> calls;
    for (const char* jobs : jobCounts) {
      test::FakeLibrary perRun;
      Lines arguments{"--jobs", jobs};
      arguments.insert(arguments.end(), folders.begin(), folders.end());
      outcomes.push_back(run(arguments));
      Lines commands;
      for (const auto& call : perRun.calls()) commands.push_back(call.cwd + " " + call.command);
      // Parallel calls are recorded in whatever order they happen, so both lists are sorted and
      // compared as sets of work. The order the user sees is checked through outLines instead.
      std::sort(commands.begin(), commands.end());
      calls.push_back(commands);
    }
    for (size_t k = 1; k < outcomes.size(); ++k) {
      EXPECT_EQ(outcomes[k].status, outcomes[0].status) << outcomes[k].err;
      EXPECT_EQ(outcomes[k].outLines(), outcomes[0].outLines());
      EXPECT_EQ(outcomes[k].err, outcomes[0].err);
      EXPECT_EQ(calls[k], calls[0]);
    }
  }
}

// A child that dies fails only its folder, with a note: the folders after
// it still run (on another child), and the log stays in order.
TEST_F(RavolkBatchTest, JobsOutliveAChildThatDies) {
  // Matched by archive name, so the same folder dies whichever child takes it.
  test::ScopedEnv crash("FAKE_UNLHA_ABORT_FOR", "\\B.LZH");
  const Outcome o = run({"--jobs", "2", "--out", "D:\\ARC", "C:\\A", "C:\\B", "C:\\C", "C:\\My Files"});
  EXPECT_EQ(o.status, 1) << o.err;
  Lines started = folderLines("C:\\B");
  // The heading and the progress line had already been passed on; only the result line is missing,
  // and nothing is put in its place on stdout.
  started.pop_back();  // what it logged before it died
  EXPECT_EQ(o.outLines(), concat({folderLines("C:\\A"), started, folderLines("C:\\C"),
                                  folderLines("C:\\My Files"), {"全て終了しました"}}));
  EXPECT_NE(o.err.find("the run of C:\\B ended by signal " + std::to_string(SIGABRT)), std::string::npos)
      << o.err;
  // Both directions are checked: B is named as not archived, and C, which came after the crash, is
  // not.
  EXPECT_NE(o.err.find("not archived: C:\\B"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("not archived: C:\\C"), std::string::npos) << o.err;
}

// Ctrl-C during a run of two at once (while B is archived, so both have
// started): the two running folders finish and are logged in order, no
// further folder starts, and the run ends stopped.
TEST_F(RavolkBatchTest, JobsStartNoNewFolderAfterCtrlC) {
  test::ScopedEnv interrupt("FAKE_UNLHA_INTERRUPT_PARENT_FOR", "\\B.LZH");
  test::ScopedEnv delay("FAKE_UNLHA_DELAY_MS", "500");
  // C and My Files are listed but must never start, so a third call or a further heading means a
  // folder was handed out after the interrupt.
  const Outcome o = run({"--jobs", "2", "--out", "D:\\ARC", "C:\\A", "C:\\B", "C:\\C", "C:\\My Files"});
  // Both running folders succeeded, yet the status is 2: being stopped counts, not the results so
  // far.
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_EQ(o.outLines(), concat({folderLines("C:\\A"), folderLines("C:\\B"), {"中断しました"}}));
  EXPECT_EQ(fake.calls().size(), 2u);
  EXPECT_NE(o.err.find("not archived: C:\\C"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace ravolk
