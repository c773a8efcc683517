/*
 * Checks how report text reaches a caller's fixed buffer, how control characters are made visible,
 * and how return codes turn into names and process exit statuses. The tables give each input next
 * to its exact result.
 */
#include "unlha/archiver/Report.h"

#include <gtest/gtest.h>

#include <set>

#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

TEST(Report, CopyIsCutAndAlwaysTerminated) {
  struct Case {
    size_t size;
    std::string expected;
  } cases[] = {{1, ""}, {2, "a"}, {4, "abc"}, {64, "abcdef\n"}};
  for (const Case& c : cases) {
    // Four spare bytes filled with X follow the stated size, so a write one past the end shows up
    // without leaving the string's memory.
    std::string buffer(c.size + 4, 'X');
    copyToBuffer("abcdef\n", buffer.data(), c.size);
    EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.size;
    EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer of " << c.size;
  }
}

TEST(Report, SizeZeroAndNullBufferAreLeftAlone) {
  char buffer[4] = {'X', 'X', 'X', 'X'};
  copyToBuffer("abc", buffer, 0);
  EXPECT_EQ(buffer[0], 'X');
  copyToBuffer("abc", nullptr, 10);  // must not crash
}

TEST(Report, NeverCutsACharacterInHalf) {
  // The two letters and the three-byte character would fill all five bytes and leave no room for
  // the terminator.
  char buffer[5];
  copyToBuffer("ab表c", buffer, sizeof buffer);  // 表 is three bytes: only "ab" fits whole
  EXPECT_STREQ(buffer, "ab");
}

TEST(Report, ControlCharactersAreEscaped) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\x1b]2;owned\x07.txt", "\\x1b]2;owned\\x07.txt"},  // a title-setting sequence
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"del\x7f", "del\\x7f"},
      {"csi\xC2\x9B" "31m", "csi\\x9b31m"},                // U+009B, the one-byte CSI
      {"nbsp\xC2\xA0 and 表 stay", "nbsp\xC2\xA0 and 表 stay"},
      {"bad \x9B byte", "bad \\x9b byte"},                 // not UTF-8
      {"C:\\DATA\\a.txt", "C:\\DATA\\a.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.shown) << c.shown;
  Report report;
  // add() does the escaping itself and ends the line, and that newline stays a real one.
  report.add("extracted: \x1b[2J");
  EXPECT_EQ(report.text(), "extracted: \\x1b[2J\n");
}

TEST(Report, EveryFailureCodeHasANameAndAnExitStatusOfItsOwn) {
  std::set<int> statuses;
  for (int code : failureCodes()) {
    EXPECT_STRNE(returnCodeName(code), returnCodeName(0x7FFF)) << code;  // not "unknown"
    const int status = exitStatusFor(code);
    // Failures must stay clear of both 0 and 1.
    EXPECT_GT(status, 1) << code;
    // A POSIX exit status keeps only eight bits, so a larger value would be cut.
    EXPECT_LE(status, 255) << code;
    // insert() reports false when the status is already in the set, which exposes two codes
    // sharing one.
    EXPECT_TRUE(statuses.insert(status).second) << "two codes exit with " << status;
  }
  EXPECT_EQ(exitStatusFor(kOk), 0);
  EXPECT_EQ(exitStatusFor(0x8100), 255) << "a low byte of 0 must not read as success";
}

}  // namespace
}  // namespace ravolk::unlha
