// Time stamps of LZH headers: Unix time (levels 2 and 3), MS-DOS local
// date/time (levels 0 and 1, 2-second resolution) and Windows FILETIME
// (extended header 0x41).
#pragma once

#include <cstdint>

namespace ravolk::unlha {

// Packed MS-DOS stamp as stored in a level-0/1 header: time word in the low
// 16 bits, date word in the high 16 bits.
//   time: bits 15-11 hour, 10-5 minute, 4-0 second/2
//   date: bits 15-9 year-1980, 8-5 month, 4-0 day
// Conversion uses the process's local time zone, as readers do. Times before
// 1980 give 1980-01-01 00:00:00, times after 2107 give 2107-12-31 23:59:58.
uint32_t unixToDosTime(int64_t unixTime);
// A stamp whose fields are out of range (month 0, day 0, hour 24, ...) is
// normalised by mktime rather than rejected; the result is never negative.
int64_t dosTimeToUnix(uint32_t dosTime);

// FILETIME: 100 ns units since 1601-01-01 UTC.
int64_t fileTimeToUnix(uint64_t fileTime);
uint64_t unixToFileTime(int64_t unixTime);

}  // namespace ravolk::unlha
