#include <algorithm>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {

bool ByteSource::skip(uint64_t size) {
  uint8_t scratch[1u << 14];
  while (size > 0) {
    const size_t got = read(scratch, static_cast<size_t>(std::min<uint64_t>(size, sizeof scratch)));
    if (got == 0) return false;
    size -= got;
  }
  return true;
}

int64_t ByteSource::readAt(uint64_t, uint8_t*, size_t) const { return -1; }

}  // namespace ravolk::unlha
