/*
 * Sorts errno values into three error kinds with one switch.
 */
#include "unlha/format/FormatError.h"

#include <cerrno>

namespace ravolk::unlha {

ErrorKind errorKindFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorKind::NoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
      return ErrorKind::ReadOnly;
    // Even 0 lands here, so the result is never None.
    default:
      return ErrorKind::Io;
  }
}

}  // namespace ravolk::unlha
