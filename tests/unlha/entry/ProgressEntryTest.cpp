// The optional progress entry of libunlha32.so: what it reports while an
// archive is written, and a stop asked for through its answer.
#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/SampleText.h"
#include "tests/support/TempDir.h"
#include "unlha/entry/UnlhaEntries.h"

namespace {

// Records what the progress entry reports while archives are written, then checks the sequence and
// the effect of a stop. The fixture writes six sample files and remembers their names and total
// size. A test registers record with a Recorder as its context, runs an add command, and reads the
// collected calls back afterwards. The answer record gives decides whether the archiver goes on or
// stops. The Recorder is a local of the test, so it must stay alive for as long as it is
// registered and a command runs.
struct Call {
  std::string member;
  unsigned long long done;
  unsigned long long toDo;
  std::chrono::steady_clock::time_point at;
};

struct Recorder {
  std::vector<Call> calls;
  // The default -1 matches no call, because record compares it with an index that starts at 0.
  int stopAfter = -1;  // answer "stop" at this call (0 = the first)
};

// The context comes back as the pointer given to setProgress. The call is stored first, so size()
// - 1 is its own index: with stopAfter 0 the first call gives 0 == 0 and answers 1. The member
// name is copied into a std::string, so the pointer is not needed after the return.
int record(void* context, const char* member, unsigned long long done, unsigned long long toDo) {
  auto* recorder = static_cast<Recorder*>(context);
  recorder->calls.push_back({member, done, toDo, std::chrono::steady_clock::now()});
  return static_cast<int>(recorder->calls.size()) - 1 == recorder->stopAfter ? 1 : 0;
}

// A folder that cannot be opened gives an empty list. readdir promises no order, so a direct
// comparison with a vector suits only a single expected name.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

class ProgressEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = ::dlopen(UNLHA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    unlha = reinterpret_cast<UnlhaEntry>(::dlsym(handle, ravolk::kUnlhaSymbol));
    setProgress = reinterpret_cast<UnlhaSetProgressEntry>(::dlsym(handle, ravolk::kUnlhaSetProgressSymbol));
    ASSERT_TRUE(unlha && setProgress);
    ::setenv("UNLHA_THREADS", "2", 1);
    ravolk::test::makeHostFolders(source.file("src"));
    for (int i = 0; i < 6; ++i) {
      const std::string name = "part" + std::to_string(i) + ".txt";
      ravolk::test::writeHostFile(source.file("src/" + name), ravolk::test::wordsText(3 << 20, i));
      names.insert("part" + std::to_string(i) + ".txt");
      bytes += 3 << 20;
    }
  }
  void TearDown() override {
    // Unregistered before the library is closed, and guarded because SetUp may have failed before
    // the entry was found.
    if (setProgress) setProgress(nullptr, nullptr);
    ::unsetenv("UNLHA_THREADS");
    if (handle) ::dlclose(handle);
  }
  int run(const std::string& command) {
    char out[1024];
    return unlha(nullptr, command.c_str(), out, sizeof out);
  }
  std::string addCommand() const { return "a " + output.file("SRC.LZH") + " " + source.file("src") + "/*"; }

  void* handle = nullptr;
  UnlhaEntry unlha = nullptr;
  UnlhaSetProgressEntry setProgress = nullptr;
  ravolk::test::TempDir source, output;
  std::set<std::string> names;
  unsigned long long bytes = 0;
};

TEST_F(ProgressEntry, ReportsTheMemberAndTheBytesAtMostTenTimesASecond) {
  Recorder recorder;
  ASSERT_EQ(setProgress(&record, &recorder), 1);
  ASSERT_EQ(run(addCommand()), 0);
  ASSERT_FALSE(recorder.calls.empty());
  unsigned long long last = 0;
  for (size_t i = 0; i < recorder.calls.size(); ++i) {
    const Call& call = recorder.calls[i];
    EXPECT_EQ(call.toDo, bytes);
    // Progress may stand still between two reports but not go back.
    EXPECT_GE(call.done, last);
    EXPECT_LE(call.done, call.toDo);
    // The reported member is the bare file name, without the src folder.
    EXPECT_TRUE(names.count(call.member)) << call.member;
    last = call.done;
    if (i > 0) {
      // Ten reports a second lie 100 ms apart; the bound allows 1 ms less.
      EXPECT_GE(call.at - recorder.calls[i - 1].at, std::chrono::milliseconds(99));
    }
  }

  // Unregistered: the next run reports nothing.
  setProgress(nullptr, nullptr);
  const size_t seen = recorder.calls.size();
  ASSERT_EQ(run("a " + output.file("AGAIN.LZH") + " " + source.file("src") + "/*"), 0);
  EXPECT_EQ(recorder.calls.size(), seen);
}

TEST_F(ProgressEntry, StopAnswerLeavesTheOldArchiveAsItWas) {
  // old.txt lies beside src and not in it, so addCommand's pattern does not pick it up.
  ravolk::test::writeHostFile(source.file("old.txt"), "the old archive's only member\r\n");
  ASSERT_EQ(run("a " + output.file("SRC.LZH") + " " + source.file("old.txt")), 0);
  const std::string before = ravolk::test::readHostFile(output.file("SRC.LZH"));

  Recorder recorder;
  recorder.stopAfter = 0;
  setProgress(&record, &recorder);
  EXPECT_EQ(run(addCommand()), 0x8045);
  EXPECT_EQ(recorder.calls.size(), 1u);  // nothing is reported after the stop
  // Compared byte for byte: the stopped run must not have touched the archive that was there
  // before.
  EXPECT_EQ(ravolk::test::readHostFile(output.file("SRC.LZH")), before);
  EXPECT_EQ(namesIn(output.path()), std::vector<std::string>{"SRC.LZH"});  // no temporary file left

  // The same command with no stop asked for completes.
  recorder.stopAfter = -1;
  EXPECT_EQ(run(addCommand()), 0);
  EXPECT_NE(ravolk::test::readHostFile(output.file("SRC.LZH")), before);
}

}  // namespace
