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
  char buffer[5];
  copyToBuffer("ab表c", buffer, sizeof buffer);  // 表 is three bytes: only "ab" fits whole
  EXPECT_STREQ(buffer, "ab");
}

TEST(Report, EveryFailureCodeHasANameAndAnExitStatusOfItsOwn) {
  std::set<int> statuses;
  for (int code : failureCodes()) {
    EXPECT_STRNE(returnCodeName(code), returnCodeName(0x7FFF)) << code;  // not "unknown"
    const int status = exitStatusFor(code);
    EXPECT_GT(status, 1) << code;
    EXPECT_LE(status, 255) << code;
    EXPECT_TRUE(statuses.insert(status).second) << "two codes exit with " << status;
  }
  EXPECT_EQ(exitStatusFor(kOk), 0);
  EXPECT_EQ(exitStatusFor(0x8100), 255) << "a low byte of 0 must not read as success";
}

}  // namespace
}  // namespace ravolk::unlha
