/*
 * Saves and loads job lists on temporary drives and compares the bytes on disk as well as the
 * values read back. A job list is code page 932 text: the output folder on the first line, then
 * one source folder per line, each ended with CR LF when saved. The save helper gives a fixed
 * answer to the overwrite question and keeps what was asked, while load checks the status; both
 * use the path kJob, so a test sees the file its earlier step left.
 */
#include "files/JobListFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

const std::string kQuestion = "ﾌｧｲﾙが存在しています。上書きしてよろしいですか。";
const std::string kJob = "C:\\JOBS\\job.RVK";

class JobListFileTest : public ::testing::Test {
 protected:
  void SetUp() override { drives.makeFolder("C:\\JOBS"); }
  std::string bytesOf(const std::string& path) const {
    return test::readHostFile(drives.hostPath(path));
  }
  // With a new RecordingMessages per call, questions holds what the latest save asked and nothing
  // older. The answer is the reply given if the file already exists.
  FileResult save(const std::string& out, const std::vector<std::string>& entries,
                  bool answer = true) {
    test::RecordingMessages messages(answer);
    FileResult result = JobList_Save(kJob, out, entries, messages);
    questions = messages.questions;
    EXPECT_TRUE(messages.messages.empty()) << "a job-list save never shows a message";
    return result;
  }
  JobListContent load(FileStatus expected = FileStatus::Done) {
    JobListContent content;
    EXPECT_EQ(JobList_Load(kJob, content).status, expected);
    return content;
  }

  test::TempDrives drives;
  std::vector<std::string> questions;
};

TEST_F(JobListFileTest, ExampleJobIsThirtyBytesAndLoadsBack) {
  ASSERT_TRUE(save("D:\\ARC", {"C:\\DATA\\A", "C:\\DATA\\B"}).ok());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(bytesOf(kJob), "D:\\ARC\r\nC:\\DATA\\A\r\nC:\\DATA\\B\r\n");
  // D:\ARC with CR LF takes 8 bytes and each nine-character source path with CR LF takes 11: 8 +
  // 11 + 11 = 30.
  EXPECT_EQ(bytesOf(kJob).size(), 30u);

  const JobListContent content = load();
  EXPECT_EQ(content.outputFolder, "D:\\ARC");
  EXPECT_EQ(content.entries, (std::vector<std::string>{"C:\\DATA\\A", "C:\\DATA\\B"}));
}

TEST_F(JobListFileTest, UnusualPathsRoundTripUnchanged) {
  // Commas, semicolons, blanks and quotation marks have no meaning in the file; a path is written
  // without quoting or escaping and read back as it stands.
  const std::vector<std::string> entries = {"C:\\a,b", "C:\\My Files", "D:\\入力\\表示ソフト",
                                            "C:\\ﾌｫﾙﾀﾞ", "C:\\全角　空白", "C:\\x;y=\"z\""};
  ASSERT_TRUE(save("D:\\出力", entries).ok());
  const std::string bytes = bytesOf(kJob);
  // Code page 932 on disk: 表 and ソ carry a backslash as their second byte.
  EXPECT_NE(bytes.find("D:\\\x93\xfc\x97\xcd\\\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.find("\xe5\x85\xa5"), std::string::npos) << "no UTF-8 on disk";

  const JobListContent content = load();
  EXPECT_EQ(content.outputFolder, "D:\\出力");
  EXPECT_EQ(content.entries, entries);
}

TEST_F(JobListFileTest, FileWrittenByHandIsRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string out;
    std::vector<std::string> entries;
  };
  // A line of nothing but blanks is skipped, yet blanks at the ends of other lines belong to the
  // path: "D:\ARC " comes back with its blank. A loader that trimmed its lines would fail the last
  // row.
  const std::vector<Case> cases = {
      {"last line without CR LF", "D:\\ARC\r\nC:\\A\r\nC:\\B", "D:\\ARC", {"C:\\A", "C:\\B"}},
      {"line 1 alone", "D:\\ARC\r\n", "D:\\ARC", {}},
      {"line 1 without CR LF", "D:\\ARC", "D:\\ARC", {}},
      {"blank lines skipped", "D:\\ARC\r\n\r\nC:\\A\r\n  \r\n\r\nC:\\B\r\n\r\n", "D:\\ARC",
       {"C:\\A", "C:\\B"}},
      {"LF line ends", "D:\\ARC\nC:\\A\nC:\\B\n", "D:\\ARC", {"C:\\A", "C:\\B"}},
      {"duplicates and missing folders kept", "D:\\ARC\r\nC:\\Gone\r\nC:\\Gone\r\n", "D:\\ARC",
       {"C:\\Gone", "C:\\Gone"}},
      {"blanks inside a line kept", "D:\\ARC \r\n C:\\A\r\n", "D:\\ARC ", {" C:\\A"}},
  };
  for (const Case& c : cases) {
    drives.writeFile(kJob, c.bytes);
    const JobListContent content = load();
    EXPECT_EQ(content.outputFolder, c.out) << c.name;
    EXPECT_EQ(content.entries, c.entries) << c.name;
  }
}

TEST_F(JobListFileTest, FifteenHundredEntriesAllLoad) {
  std::vector<std::string> entries;
  for (int i = 0; i < 1500; ++i) entries.push_back("C:\\DATA\\F" + std::to_string(i));
  ASSERT_TRUE(save("D:\\ARC", entries).ok());
  EXPECT_EQ(load().entries, entries);
}

TEST_F(JobListFileTest, FailedLoadsLeaveTheContentAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no file
    FileStatus status;
  };
  // An empty string is not the same as nullopt here: the file is written, with zero bytes. In the
  // last row 0x81 opens a two-byte character of code page 932 and nothing follows it, so the text
  // cannot be decoded.
  const Case cases[] = {{"empty file", std::string(), FileStatus::Empty},
                        {"missing file", std::nullopt, FileStatus::OpenFailed},
                        {"not code page 932", std::string("D:\\ARC\r\nC:\\\x81"),
                         FileStatus::NotDecodable}};
  // Each row first removes the file; otherwise the missing-file row would read the empty file of
  // the row before.
  for (const Case& c : cases) {
    ::unlink(drives.hostPath(kJob).c_str());
    if (c.bytes) drives.writeFile(kJob, *c.bytes);
    // Filled in beforehand, so that a load which clears or partly fills the content before it
    // fails is noticed.
    JobListContent content{"D:\\KEEP", {"C:\\KEEP"}};
    EXPECT_EQ(JobList_Load(kJob, content).status, c.status) << c.name;
    EXPECT_EQ(content.outputFolder, "D:\\KEEP") << c.name;
    EXPECT_EQ(content.entries, std::vector<std::string>{"C:\\KEEP"}) << c.name;
  }
  JobListContent content;
  EXPECT_EQ(JobList_Load("C:\\JOBS", content).status, FileStatus::OpenFailed) << "a folder";
  EXPECT_EQ(JobList_Load("E:\\job.RVK", content).status, FileStatus::OpenFailed) << "not ready";
}

TEST_F(JobListFileTest, SavingAgainAsksAndNoKeepsTheFirstFile) {
  ASSERT_TRUE(save("D:\\ARC", {"C:\\A"}).ok());
  const std::string first = bytesOf(kJob);

  EXPECT_EQ(save("D:\\OTHER", {"C:\\B"}, false).status, FileStatus::Declined);
  EXPECT_EQ(questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(bytesOf(kJob), first);

  ASSERT_TRUE(save("D:\\OTHER", {"C:\\B"}, true).ok());
  EXPECT_EQ(questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(bytesOf(kJob), "D:\\OTHER\r\nC:\\B\r\n");
}

TEST_F(JobListFileTest, TextTheFileCannotHoldFailsBeforeWriting) {
  ASSERT_TRUE(save("D:\\ARC", {"C:\\A"}).ok());
  const std::string first = bytesOf(kJob);
  // Code page 932 has no character for the emoji, the accented e or the yen sign used here. A line
  // feed could be encoded, but would turn one entry into two on loading.
  const std::vector<std::string> bad[] = {{"C:\\emoji😀"}, {"C:\\caf\xc3\xa9\xcc\x81"},
                                          {"C:\\two\nlines"}, {"C:\\yen¥"}};
  for (const auto& entries : bad) {
    EXPECT_EQ(save("D:\\ARC", entries).status, FileStatus::NotEncodable) << entries[0];
    EXPECT_TRUE(questions.empty()) << "fails before asking: " << entries[0];
    EXPECT_EQ(bytesOf(kJob), first) << entries[0];
  }
}

TEST_F(JobListFileTest, WriteFailuresAreReportedAndKeepTheOldFile) {
  test::RecordingMessages messages;
  EXPECT_EQ(JobList_Save("C:\\NO SUCH\\x.RVK", "D:\\ARC", {}, messages).status,
            FileStatus::WriteFailed);
  EXPECT_EQ(JobList_Save("E:\\x.RVK", "D:\\ARC", {}, messages).status, FileStatus::WriteFailed);
  EXPECT_TRUE(messages.messages.empty());

  ASSERT_TRUE(save("D:\\ARC", {"C:\\A"}).ok());
  const std::string first = bytesOf(kJob);
  // Only the file becomes read-only; its folder stays writable. Renaming a new file over it would
  // not be stopped by this mode, so a save that works that way has to look at the mode itself to
  // give WriteFailed.
  ASSERT_EQ(::chmod(drives.hostPath(kJob).c_str(), 0444), 0);
  EXPECT_EQ(save("D:\\ARC", {"C:\\B"}).status, FileStatus::WriteFailed);
  EXPECT_EQ(bytesOf(kJob), first);
}

TEST_F(JobListFileTest, EmptyJobListWritesItsFirstLine) {
  ASSERT_TRUE(save("D:\\", {}).ok());
  EXPECT_EQ(bytesOf(kJob), "D:\\\r\n");
  // Even without entries the file has its first line, so load gets Done here and not Empty.
  EXPECT_TRUE(load().entries.empty());
}

}  // namespace
}  // namespace ravolk
