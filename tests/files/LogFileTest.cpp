/*
 * Checks how a run log becomes text and is saved under a drive path, looking at the returned
 * status, the bytes on disk and the prompts raised. The save tests work on a fresh set of
 * temporary drives, and a recording object takes the place of the user: it gives a preset answer
 * to the overwrite question and keeps what it was asked and told. Questions and messages are kept
 * in separate lists, so a test can prove that one was raised without the other.
 */
#include "files/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

const std::string kQuestion = "ファイルが存在しています。上書きしてよろしいですか。";
const std::string kFailed = "セーブできませんでした";
const std::string kLog = "C:\\RUN.LOG";

TEST(LogText, EachLineEndsInCrLf) {
  EXPECT_EQ(Log_Text({}), "");
  EXPECT_EQ(Log_Text({"A", "B"}), "A\r\nB\r\n");
  EXPECT_EQ(Log_Text({""}), "\r\n");
}

class LogSaveTest : public ::testing::Test {
 protected:
  // Returns the raw host bytes, so line ends and code page 932 text are compared without any
  // decoding.
  std::string bytesOf(const std::string& path) const {
    return test::readHostFile(drives.hostPath(path));
  }
  bool exists(const std::string& path) const {
    return ::access(drives.hostPath(path).c_str(), F_OK) == 0;
  }
  test::TempDrives drives;
};

TEST_F(LogSaveTest, WritesTheLinesInCodePage932) {
  test::RecordingMessages messages;
  // The Japanese line is eight characters and must come out as sixteen bytes, two for each,
  // followed by CR LF.
  ASSERT_TRUE(Log_Save(kLog, {"C:\\A", "全て終了しました"}, messages).ok());
  EXPECT_EQ(bytesOf(kLog),
            "C:\\A\r\n\x91\x53\x82\xc4\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n");
  EXPECT_TRUE(messages.questions.empty());
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LogSaveTest, EmptyLogWritesAndAsksNothing) {
  drives.writeFile(kLog, "old");
  test::RecordingMessages messages;
  // Both an existing and a new path are tried: an empty log must neither truncate the one nor
  // create the other.
  EXPECT_EQ(Log_Save(kLog, {}, messages).status, FileStatus::NothingToDo);
  EXPECT_EQ(Log_Save("C:\\NEW.LOG", {}, messages).status, FileStatus::NothingToDo);
  EXPECT_EQ(bytesOf(kLog), "old");
  EXPECT_FALSE(exists("C:\\NEW.LOG"));
  EXPECT_TRUE(messages.questions.empty());
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LogSaveTest, ExistingFileAsksFirst) {
  drives.writeFile(kLog, "old");
  test::RecordingMessages no(false);
  // A "no" to the question is a result of its own, not a failure, so no failure message follows.
  EXPECT_EQ(Log_Save(kLog, {"A"}, no).status, FileStatus::Declined);
  EXPECT_EQ(no.questions, std::vector<std::string>{kQuestion});
  EXPECT_TRUE(no.messages.empty());
  EXPECT_EQ(bytesOf(kLog), "old");

  test::RecordingMessages yes(true);
  ASSERT_TRUE(Log_Save(kLog, {"A"}, yes).ok());
  EXPECT_EQ(yes.questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(bytesOf(kLog), "A\r\n");
}

TEST_F(LogSaveTest, FailuresShowTheMessageAndCreateNothing) {
  drives.makeFolder("C:\\A FOLDER");
  struct Case {
    const char* path;
    std::vector<std::string> lines;
    FileStatus status;
  };
  // The paths fail for different reasons: a missing parent folder, a drive whose folder is
  // missing, and a folder where the file should go. None of them may raise the overwrite question,
  // not even the folder, which does exist.
  const Case cases[] = {
      {"C:\\NO SUCH\\RUN.LOG", {"A"}, FileStatus::WriteFailed},
      {"E:\\RUN.LOG", {"A"}, FileStatus::WriteFailed},
      {"C:\\A FOLDER", {"A"}, FileStatus::WriteFailed},
  };
  for (const Case& c : cases) {
    test::RecordingMessages messages;
    EXPECT_EQ(Log_Save(c.path, c.lines, messages).status, c.status) << c.path;
    EXPECT_EQ(messages.messages, std::vector<std::string>{kFailed}) << c.path;
    EXPECT_TRUE(messages.questions.empty()) << c.path;
  }
  EXPECT_FALSE(exists("C:\\NO SUCH"));
}

TEST_F(LogSaveTest, CharactersCodePage932CannotHoldAreWrittenAsQuestionMarks) {
  drives.writeFile(kLog, "old");
  test::RecordingMessages messages(true);
  ASSERT_TRUE(Log_Save(kLog, {"[ C:\\Café ]", "C:\\x〜y 終了", "😀"}, messages).ok());
  EXPECT_EQ(bytesOf(kLog), "[ C:\\Caf? ]\r\nC:\\x?y \x8f\x49\x97\xb9\r\n?\r\n");
  EXPECT_EQ(messages.questions, std::vector<std::string>{kQuestion});
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LogSaveTest, ReadOnlyFileStaysAsItWas) {
  drives.writeFile(kLog, "old");
  // The folder stays writable, so swapping in a new file would still be possible; the file's own
  // mode has to be respected. The answer is "yes", so the refusal comes from the write and not
  // from the question.
  ASSERT_EQ(::chmod(drives.hostPath(kLog).c_str(), 0444), 0);
  test::RecordingMessages messages(true);
  EXPECT_EQ(Log_Save(kLog, {"A"}, messages).status, FileStatus::WriteFailed);
  EXPECT_EQ(messages.messages, std::vector<std::string>{kFailed});
  EXPECT_EQ(bytesOf(kLog), "old");
}

}  // namespace
}  // namespace ravolk
