/*
 * Converts archive time stamps to and from Unix seconds, holding no state. The DOS pair goes
 * through the C library's broken-down local time, while the FILETIME pair is plain integer
 * arithmetic. Out-of-range input is mostly clamped, with no error reported.
 */
#include "unlha/format/TimeConvert.h"

#include <cstdint>
#include <ctime>

namespace ravolk::unlha {

namespace {
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in FILETIME
constexpr int64_t kFileTimeTicksPerSecond = 10000000LL;
}  // namespace

uint32_t unixToDosTime(int64_t unixTime) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm local {};
  if (unixTime < 0 || !localtime_r(&t, &local) || local.tm_year < 80) {
    return (uint32_t((0 << 9) | (1 << 5) | 1) << 16);  // 1980-01-01 00:00:00
  }
  // tm_year counts from 1900, so 207 is 2107, the last year the 7-bit field holds (1980 + 127).
  if (local.tm_year > 207) {
    return (uint32_t((127 << 9) | (12 << 5) | 31) << 16) | uint32_t((23 << 11) | (59 << 5) | 29);
  }
  uint32_t date = uint32_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  uint32_t timeWord = uint32_t((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
  return (date << 16) | timeWord;
}

int64_t dosTimeToUnix(uint32_t dosTime) {
  uint32_t timeWord = dosTime & 0xFFFF;
  uint32_t date = dosTime >> 16;
  struct tm local {};
  local.tm_year = int((date >> 9) & 0x7F) + 80;
  local.tm_mon = int((date >> 5) & 0x0F) - 1;
  local.tm_mday = int(date & 0x1F);
  local.tm_hour = int((timeWord >> 11) & 0x1F);
  local.tm_min = int((timeWord >> 5) & 0x3F);
  local.tm_sec = int(timeWord & 0x1F) * 2;
  // Lets mktime decide whether daylight saving applies; 0 would declare standard time.
  local.tm_isdst = -1;
  time_t t = mktime(&local);
  // A failed mktime returns -1, which also becomes 0.
  return t < 0 ? 0 : int64_t(t);
}

int64_t fileTimeToUnix(uint64_t fileTime) {
  // Floor division, so times before 1970 round down like the others.
  constexpr uint64_t kMax = uint64_t(INT64_MAX);
  // Capping first keeps the cast from turning huge values negative.
  int64_t ticks = int64_t(fileTime > kMax ? kMax : fileTime) - kFileTimeUnixEpoch;
  int64_t seconds = ticks / kFileTimeTicksPerSecond;
  // Division truncates toward zero: -1 tick gives quotient 0, remainder -1, hence second -1.
  if (ticks % kFileTimeTicksPerSecond < 0) --seconds;
  return seconds;
}

uint64_t unixToFileTime(int64_t unixTime) {
  constexpr int64_t kMinUnix = -kFileTimeUnixEpoch / kFileTimeTicksPerSecond;
  if (unixTime < kMinUnix) return 0;
  return uint64_t(unixTime - kMinUnix) * uint64_t(kFileTimeTicksPerSecond);
}

}  // namespace ravolk::unlha
