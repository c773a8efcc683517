// Killing the `unlha` tool in the middle of an update: the old archive must
// read back identical and no partial archive may appear under its name.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/unlha/archiver/ArchiverTestSupport.h"

namespace ravolk::unlha {
namespace {

using test::folderNames;
using test::readHostFile;
using test::writeHostFile;

// Size of the first file in `folder`, or -1 when there is none yet.
long long tempFileSize(const std::string& folder) {
  for (const std::string& name : folderNames(folder)) {
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) == 0) return st.st_size;
  }
  return -1;
}

pid_t startTool(const std::string& cwd, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::setenv("UNLHA_THREADS", "1", 1);  // one thread makes the run long enough to interrupt
    std::vector<char*> argv{const_cast<char*>(UNLHA_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(UNLHA_TOOL, argv.data());
    ::_exit(127);
  }
  return pid;
}

class InterruptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.file("src");
    out = dir.file("out");
    work = dir.file("work");
    for (const std::string& d : {src, out, work}) ::mkdir(d.c_str(), 0755);
    archive = out + "/A.LZH";
    writeHostFile(src + "/first.txt", "the archive's old contents");
    std::string r;
    ASSERT_EQ(test::shell("cd '" + src + "' && '" UNLHA_TOOL "' a -x '" + archive + "' '*'", &r), 0)
        << r;
    before = readHostFile(archive);
    for (int i = 0; i < 8; ++i) {
      writeHostFile(src + "/t" + std::to_string(i) + ".txt", test::textBytes(2 << 20, 10 + i));
    }
  }

  // Starts an update, waits until its temporary archive holds `bytes`
  // bytes, and sends the signal. Returns the wait status.
  int interruptAt(long long bytes, int signal, const std::string& target = "") {
    const pid_t pid =
        startTool(src, {"u", "-xr", "-o7", "-w" + work, target.empty() ? archive : target, "*"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (tempFileSize(work) < bytes && std::chrono::steady_clock::now() < deadline) {
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) return status;  // finished first
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  test::TempDir dir;
  std::string src, out, work, archive, before;
};

TEST_F(InterruptedRun, KilledAtSeveralPointsLeavesTheOldArchiveIntact) {
  for (long long bytes : {0LL, 300000LL, 900000LL, 1500000LL}) {
    const int status = interruptAt(bytes, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed at " << bytes;
    EXPECT_EQ(readHostFile(archive), before) << "killed at " << bytes;
    EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"}) << "killed at " << bytes;
    // A killed process cannot clean up; clear its temporary file for the next round.
    for (const std::string& name : folderNames(work)) ::unlink((work + "/" + name).c_str());
  }
  EXPECT_EQ(test::memberPaths(archive), std::vector<std::string>{"first.txt"});
}

TEST_F(InterruptedRun, AKilledRunsTemporaryFileGoesWithTheNextRunAndNothingElseDoes) {
  ASSERT_TRUE(WIFSIGNALED(interruptAt(300000, SIGKILL)));
  const std::vector<std::string> leftover = folderNames(work);
  ASSERT_EQ(leftover.size(), 1u);
  ASSERT_EQ(leftover[0].rfind(".unlha.", 0), 0u) << leftover[0];

  // What the next run must leave alone: a file a live run holds, and
  // anything that is not exactly one of our regular files.
  const std::string held = work + "/.unlha.HELD01";
  writeHostFile(held, "a live run's archive");
  const int heldFd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
  std::vector<std::string> kept = {".unlha.HELD01", ".unlha.abc", ".unlha.abcdefg", "unlha.abcdef",
                                    ".unlha.DIR123", ".unlha.LINK12"};
  for (const char* name : {".unlha.abc", ".unlha.abcdefg", "unlha.abcdef"}) {
    writeHostFile(work + "/" + name, "not ours");
  }
  ::mkdir((work + "/.unlha.DIR123").c_str(), 0755);
  writeHostFile(dir.file("elsewhere"), "a link's target");
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), (work + "/.unlha.LINK12").c_str()), 0);
  if (::geteuid() == 0) {  // another user's file, which only root can make
    writeHostFile(work + "/.unlha.OTHER1", "someone else's");
    ASSERT_EQ(::chown((work + "/.unlha.OTHER1").c_str(), 65534, 65534), 0);
    kept.push_back(".unlha.OTHER1");
  }

  std::string output;
  ASSERT_EQ(test::shell("cd '" + src + "' && '" UNLHA_TOOL "' a -x -w'" + work + "' '" + archive + "' first.txt",
                        &output), 0) << output;
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folderNames(work), kept);
  EXPECT_EQ(readHostFile(dir.file("elsewhere")), "a link's target");
  ::close(heldFd);
}

TEST_F(InterruptedRun, KilledWhileMakingANewArchiveLeavesNoArchive) {
  const int status = interruptAt(600000, SIGKILL, out + "/NEW.LZH");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"});
}

TEST_F(InterruptedRun, TerminatedRunAlsoRemovesItsTemporaryFile) {
  const int status = interruptAt(500000, SIGTERM);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readHostFile(archive), before);
  EXPECT_EQ(folderNames(work), std::vector<std::string>{});
  EXPECT_EQ(folderNames(out), std::vector<std::string>{"A.LZH"});
}

TEST_F(InterruptedRun, ToolJoinsItsArgumentsAndReportsFailure) {
  std::string output;
  EXPECT_EQ(test::shell("'" UNLHA_TOOL "'", &output), 1);
  EXPECT_NE(output.find("usage: unlha"), std::string::npos);
  EXPECT_EQ(test::shell("cd '" + src + "' && '" UNLHA_TOOL "' l '" + archive + "'", &output), 0);
  EXPECT_NE(output.find("first.txt"), std::string::npos) << output;
  // An argument with a blank stays one argument.
  EXPECT_EQ(test::shell("cd '" + src + "' && '" UNLHA_TOOL "' a -x '" + out + "/with blank' first.txt",
                        &output), 0) << output;
  EXPECT_EQ(test::memberPaths(out + "/with blank.LZH"), std::vector<std::string>{"first.txt"});
  // Each failure exits with a status of its own: the code's low byte.
  EXPECT_EQ(test::shell("'" UNLHA_TOOL "' l '" + out + "/none.lzh'", &output), 0x29);
  EXPECT_NE(output.find("32809"), std::string::npos) << output;  // 0x8029, archive not found
}

TEST_F(InterruptedRun, ToolHelpAndVersionGoToStandardOutput) {
  std::string output;
  EXPECT_EQ(test::shell("('" UNLHA_TOOL "' --help 2>/dev/null)", &output), 0);
  for (const char* item : {"usage: unlha", "  a  add", "  d  delete", "-jx<wild>", "-o7", "-+",
                           "0x8005", "0x8043", "0x8044", "some members were not extracted"}) {
    EXPECT_NE(output.find(item), std::string::npos) << item << "\n" << output;
  }
  EXPECT_EQ(test::shell("('" UNLHA_TOOL "' --version 2>/dev/null)", &output), 0);
  EXPECT_EQ(output, "unlha 1.00\n");
}

}  // namespace
}  // namespace ravolk::unlha
