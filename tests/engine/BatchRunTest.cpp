// The batch run over a list of folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/BatchRun.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

using Lines = std::vector<std::string>;

// Calls Batch_Run in this process with a fake library and records what the callbacks report. A
// test reads the outcome from five places: the returned result, the log, the messages, the
// library's calls and the recorded callbacks.
class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& folder : folders) drives.makeFolder(folder);
    drives.makeFolder("D:\\ARC");
    module.Settings.TMP_DIR = "D:\\ARC";
    // The fake library is a member and so already exists here, as the check needs. The fatal
    // assertion keeps the test body from running when binding fails.
    module.Archiver.Dll_Check();
    ASSERT_EQ(module.Archiver.DllFound, kTrue);
  }
  // `cancelAt` is the index at which the poll answers yes. The default SIZE_MAX matches no index,
  // so the run is never cancelled.
  BatchResult run(const Lines& list, std::size_t cancelAt = SIZE_MAX) {
    BatchCallbacks callbacks;
    callbacks.cancelRequested = [&, cancelAt](std::size_t i) {
      polled.push_back(i);
      return i == cancelAt;
    };
    callbacks.entryDone = [&](std::size_t i, bool archived) { done.push_back({i, archived}); };
    callbacks.freeSpaceChanged = [&] { ++freeSpaceUpdates; };
    return Batch_Run(list, "D:\\ARC", module, log, messages, callbacks);
  }
  std::string lastLine() const { return log.lines().empty() ? "" : log.lines().back(); }

  const Lines folders{"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\E"};
  test::TempDrives drives;
  test::FakeLibrary fake;
  basRavolk module;
  RunLog log;
  test::RecordingMessages messages;
  std::vector<std::size_t> polled;
  std::vector<std::pair<std::size_t, bool>> done;
  int freeSpaceUpdates = 0;
};

TEST_F(BatchRunTest, AllArchivedEmptiesTheList) {
  const BatchResult result = run(folders);
  EXPECT_TRUE(result.remaining.empty());
  EXPECT_EQ(result.stop, BatchStop::None);
  EXPECT_EQ(lastLine(), "全て終了しました");
  EXPECT_EQ(fake.calls().size(), 5u);
  EXPECT_EQ(polled, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(done.size(), 5u);
  EXPECT_EQ(freeSpaceUpdates, 5);
  // Three lines for each folder, heading, progress and result, and one closing line: 16 in all.
  EXPECT_EQ(log.size(), 5u * 3 + 1);
}

TEST_F(BatchRunTest, CancelDuringFolderKStopsBeforeTheNext) {
  // The cancel arrives while folder 1 is archived and is seen before folder 2.
  const BatchResult result = run(folders, 2);
  EXPECT_EQ(result.stop, BatchStop::Cancelled);
  EXPECT_EQ(result.remaining, (Lines{"C:\\C", "C:\\D", "C:\\E"}));
  EXPECT_EQ(fake.calls().size(), 2u);
  EXPECT_EQ(lastLine(), "中断しました");
  EXPECT_EQ(log.lines()[log.size() - 2], "　圧縮正常終了しました");  // folder 1 finished
  // One more than the two folders archived: the cancelled run reports the free space once again,
  // while a full run of five reports it five times.
  EXPECT_EQ(freeSpaceUpdates, 3);
}

TEST_F(BatchRunTest, CancelAfterTheLastFolderChangesNothing) {
  const BatchResult result = run(folders, 5);  // never polled: the loop has ended
  EXPECT_EQ(result.stop, BatchStop::None);
  EXPECT_EQ(lastLine(), "全て終了しました");
}

TEST_F(BatchRunTest, StopFromTheThirdOfFive) {
  // One code per call: A succeeds, B fails but lets the run go on, and C stops it. D and E are
  // therefore neither polled nor reported as done.
  fake.setCodes("0,1,32773");
  const BatchResult result = run(folders);
  EXPECT_EQ(result.stop, BatchStop::Stopped);
  // The first was archived and leaves; the second failed and stays in place.
  EXPECT_EQ(result.remaining, (Lines{"C:\\B", "C:\\C", "C:\\D", "C:\\E"}));
  EXPECT_EQ(fake.calls().size(), 3u);
  // The reason comes first, then the folder's own result, then the end of the run. At least three
  // lines must exist for this range to be valid.
  const Lines tail(log.lines().end() - 3, log.lines().end());
  EXPECT_EQ(tail, (Lines{"解凍ファイルを格納する空きが足りません", "　圧縮できませんでした",
                         "中断しました"}));
  EXPECT_EQ(polled, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(done, (std::vector<std::pair<std::size_t, bool>>{{0, true}, {1, false}, {2, false}}));
}

// Before each folder's call the library hears of it and the few folders
// after it, named exactly as their calls will be made, and when the run
// ends (here stopped by the third folder) of none.
TEST_F(BatchRunTest, EachCallIsAnnouncedWithTheFewAfterIt) {
  fake.setCodes("0,1,32773");
  run(folders);
  const auto calls = fake.calls();
  const auto announced = fake.expectations();
  ASSERT_EQ(calls.size(), 3u);
  ASSERT_EQ(announced.size(), calls.size() + 1);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& list = announced[i];
    ASSERT_EQ(list.size(), std::min<std::size_t>(4, folders.size() - i));
    EXPECT_EQ(list.front().command, calls[i].command);
    EXPECT_EQ(drives.hostPath(list.front().folder), calls[i].cwd);
    for (std::size_t j = 0; j < list.size(); ++j) EXPECT_EQ(list[j].folder, folders[i + j]);
  }
  EXPECT_TRUE(announced.back().empty());
}

TEST_F(BatchRunTest, RefusedFolderStaysInItsPlace) {
  // C:\Removed was never created. It costs one message and stays in the remaining list, but the
  // folder after it is still archived.
  const Lines list{"C:\\A", "C:\\Removed", "C:\\B"};
  const BatchResult result = run(list);
  EXPECT_EQ(result.stop, BatchStop::None);
  EXPECT_EQ(result.remaining, Lines{"C:\\Removed"});
  EXPECT_EQ(messages.messages, Lines{"このﾌｫﾙﾀﾟは現在存在していません。"});
  EXPECT_EQ(lastLine(), "全て終了しました");
}

TEST_F(BatchRunTest, FolderThatVanishesSpoilsNothingAfterIt) {
  // Each folder is removed as soon as it is archived, so the current folder
  // of its drive is gone when the next folder of that drive comes.
  drives.makeFolder("D:\\Y");
  const Lines list{"C:\\A", "C:\\B", "D:\\Y", "C:\\C"};
  // The cancel and free space callbacks are left empty, which Batch_Run accepts.
  BatchCallbacks callbacks;
  callbacks.entryDone = [&](std::size_t i, bool) {
    std::filesystem::remove_all(drives.hostPath(list[i]));
  };
  const BatchResult result = Batch_Run(list, "D:\\ARC", module, log, messages, callbacks);
  EXPECT_TRUE(result.remaining.empty());
  EXPECT_EQ(messages.messages, Lines{});
  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), list.size());
  // The working folder is what matters here: the command names its files by a bare pattern, so a
  // call made from the wrong folder would pack the wrong files.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(calls[i].cwd, drives.hostPath(list[i]));
}

TEST_F(BatchRunTest, EachRunStartsWithAnEmptyLog) {
  run(folders);
  run({"C:\\A"});
  // Three lines for the one folder and the closing line, with nothing left of the 16 from the run
  // before.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.lines().front(), "[ C:\\A ]");

  // An empty list is a valid run: no heading, just the closing line.
  run({});
  EXPECT_EQ(Lines(log.lines().begin(), log.lines().end()), Lines{"全て終了しました"});
}

}  // namespace
}  // namespace ravolk
