// Return codes of the archiver's entry `Unlha`.
//
// 0 is success. Every failure has a code of its own in the 0x8000 range, so
// that a caller can tell the conditions apart; the output buffer carries a
// line of text saying what happened. The three codes the program acts on
// (no room, read-only destination, already running) keep their customary
// values 0x8005, 0x8006 and 0x801F.
#pragma once

#include <span>

namespace ravolk::unlha {

enum ReturnCode : int {
  kOk = 0,
  kDiskFull = 0x8005,          // ENOSPC / EDQUOT while writing
  kReadOnly = 0x8006,          // EROFS, or EACCES/EPERM on the destination
  kCrcError = 0x800C,          // a member's data does not match its CRC
  kFileOpen = 0x800D,          // an input file could not be opened
  kMakeDirectory = 0x8012,     // extraction could not create a folder
  kCannotWrite = 0x8013,       // any other write failure
  kHeaderBroken = 0x8017,      // a damaged archive (headers or data)
  kArchiveOpen = 0x8018,       // the archive exists but cannot be opened
  kNotArchive = 0x8019,        // the file is not an LZH archive
  kCannotRead = 0x801A,        // a read error on an input file
  kBadCommand = 0x801C,        // unknown command word
  kNoMemory = 0x801E,          // memory or thread resources exhausted
  kAlreadyRunning = 0x801F,    // called while another call is running
  kNotSupported = 0x8023,      // a member method this library cannot decode
  kTempFile = 0x8025,          // the temporary archive could not be made
  kNameNotCp932 = 0x8026,      // a file name that cannot be stored (not UTF-8)
  kArchiveNotFound = 0x8029,   // the archive named does not exist
  kNoArchiveName = 0x802B,     // the command line names no archive
  kNoFiles = 0x8031,           // no file matched the file pattern
  kBadSwitch = 0x8040,         // unknown or malformed switch
  kUnsafeName = 0x8041,        // a member name that would leave the target folder
  kInternal = 0x8042,          // an unexpected failure inside the library
  kSkippedMembers = 0x8043,    // extraction left out some members (the rest was extracted)
  kDuplicateName = 0x8044,     // two different files would be stored under one name
  kStoppedOnRequest = 0x8045,  // the progress callback asked the run to stop
};

// A short English name for the code ("disk full"), for reports and the tool.
const char* returnCodeName(int code);

// Every failure code above, in increasing order (for the tool's usage text).
std::span<const int> failureCodes();

// The `unlha` tool's exit status for a code: 0 for success, else the low
// byte, which differs between all failure codes and is never 0 or 1.
int exitStatusFor(int code);

}  // namespace ravolk::unlha
