/*
 * Checks the conversions between Unix seconds and both MS-DOS stamps and Windows file times, with
 * the time zone pinned so that local-time results are the same on every machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "unlha/format/TimeConvert.h"

namespace ravolk::unlha {
namespace {

class TimeConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "JST-9", 1);  // MS-DOS stamps are local time
    // The C library rereads TZ here; TearDown does the same after removing it.
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(TimeConvertTest, DosStampsAreLocalTime) {
  // 2021-03-04 05:06:08 JST is time word 0x28C4, date word 0x5264.
  const int64_t jst = 1614834368 - 9 * 3600;
  // The date word is (2021-1980)<<9 | 3<<5 | 4 = 0x5264, and the time word is 5<<11 | 6<<5 | 8/2 =
  // 0x28C4.
  EXPECT_EQ(unixToDosTime(jst), (0x5264u << 16) | 0x28C4u);
  EXPECT_EQ(dosTimeToUnix((0x5264u << 16) | 0x28C4u), jst);
  EXPECT_EQ(dosTimeToUnix(unixToDosTime(jst + 1)), jst);  // 2-second resolution
}

TEST_F(TimeConvertTest, DosStampLimits) {
  EXPECT_EQ(unixToDosTime(0), (0x0021u << 16));          // before 1980: 1980-01-01
  EXPECT_EQ(unixToDosTime(-5), (0x0021u << 16));
  // These words are 2107-12-31 23:59:58, as the year field holds at most 1980+127.
  EXPECT_EQ(unixToDosTime(5000000000LL), (0xFF9Fu << 16) | 0xBF7Du);  // after 2107: the last stamp
  EXPECT_GE(dosTimeToUnix(0), 0);                         // month 0, day 0: normalised
  EXPECT_GT(dosTimeToUnix(0xFFFFFFFFu), 0);
}

TEST_F(TimeConvertTest, FileTime) {
  // File times count 100 ns steps from 1601, so this constant is 1970 and one second is 10,000,000
  // steps.
  EXPECT_EQ(fileTimeToUnix(116444736000000000ULL), 0);
  EXPECT_EQ(fileTimeToUnix(116444736000000000ULL + 16148343680000000ULL), 1614834368);
  EXPECT_EQ(unixToFileTime(1614834368), 116444736000000000ULL + 16148343680000000ULL);
  EXPECT_EQ(fileTimeToUnix(116444735990000000ULL), -1);  // one second before 1970
  // This moment lies before 1601, which an unsigned count cannot express, so it becomes 0.
  EXPECT_EQ(unixToFileTime(-20000000000LL), 0u);
  EXPECT_LT(fileTimeToUnix(0), 0);
  EXPECT_GT(fileTimeToUnix(~0ULL), 0);
}

}  // namespace
}  // namespace ravolk::unlha
