/*
 * Turns return codes into texts, a list and process exit statuses. The switch and the list are
 * kept by hand beside the enum, so a new code has to be added to both: without a case it reads as
 * "unknown error", and without a list entry failureCodes() omits it.
 */
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* returnCodeName(int code) {
  switch (code) {
    case kOk: return "success";
    case kDiskFull: return "not enough space on the destination";
    case kReadOnly: return "destination is read-only";
    case kCrcError: return "CRC error";
    case kFileOpen: return "cannot open a file";
    case kMakeDirectory: return "cannot create a folder";
    case kCannotWrite: return "write error";
    case kHeaderBroken: return "damaged archive";
    case kArchiveOpen: return "cannot open the archive";
    case kNotArchive: return "not an LZH archive";
    case kCannotRead: return "read error";
    case kBadCommand: return "unknown command";
    case kNoMemory: return "out of memory";
    case kAlreadyRunning: return "the library is already running";
    case kNotSupported: return "unsupported method";
    case kTempFile: return "cannot create the temporary archive";
    case kNameNotCp932: return "a file name that cannot be stored";
    case kArchiveNotFound: return "archive not found";
    case kNoArchiveName: return "no archive name";
    case kNoFiles: return "no files matched";
    case kBadSwitch: return "bad switch";
    case kUnsafeName: return "unsafe member name";
    case kInternal: return "internal error";
    case kSkippedMembers: return "some members were not extracted";
    case kDuplicateName: return "two files share one stored name";
    case kStoppedOnRequest: return "stopped on request";
    default: return "unknown error";
  }
}

std::span<const int> failureCodes() {
  // Static because the returned span only refers to the array, which must outlive the call.
  // Entries follow the increasing order the header promises, so a new code goes in at its numeric
  // place.
  static constexpr int kCodes[] = {
      kDiskFull,  kReadOnly,   kCrcError,       kFileOpen,         kMakeDirectory,   kCannotWrite,
      kHeaderBroken, kArchiveOpen, kNotArchive, kCannotRead,       kBadCommand,      kNoMemory,
      kAlreadyRunning, kNotSupported, kTempFile, kNameNotCp932,    kArchiveNotFound, kNoArchiveName,
      kNoFiles,   kBadSwitch,  kUnsafeName,     kInternal,         kSkippedMembers,  kDuplicateName,
      kStoppedOnRequest,
  };
  return kCodes;
}

int exitStatusFor(int code) {
  if (code == kOk) return 0;
  // 0x8005 gives 5 and 0x8045 gives 69. A low byte of 0 would look like success, so it becomes
  // 255, as does 1; no code in the list has either, but an unlisted value could.
  const int low = code & 0xFF;
  return low > 1 ? low : 0xFF;  // 1 is the tool's own usage error
}

}  // namespace ravolk::unlha
