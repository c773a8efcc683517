// Error values of the format layer. Every operation that can fail returns
// one of these instead of throwing; the message names the member or file.
#pragma once

#include <string>

namespace ravolk::unlha {

enum class ErrorKind {
  None,
  Io,           // a read or write of the host file system failed
  NoSpace,      // the device is full (ENOSPC, EDQUOT)
  ReadOnly,     // the destination cannot be written (EROFS, EACCES, EPERM)
  NotArchive,   // the input does not start with an LZH header
  Corrupt,      // a header or the data stream is damaged or truncated
  Crc,          // data decoded but its CRC-16 differs from the header's
  Unsupported,  // a method or header level this library does not handle
  BadName,      // a name that cannot be stored (not CP932, too long) or extracted safely
};

struct FormatError {
  ErrorKind kind = ErrorKind::None;
  std::string message;  // one line of text in UTF-8, empty when kind is None

  explicit operator bool() const { return kind != ErrorKind::None; }
  static FormatError none() { return {}; }
};

inline FormatError makeError(ErrorKind kind, std::string message) {
  return FormatError{kind, std::move(message)};
}

// Maps an errno of a failed write/open to the kind above.
ErrorKind errorKindFromErrno(int err);

}  // namespace ravolk::unlha
