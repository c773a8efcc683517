#include "unlha/codec/BlockStart.h"

#include <cstring>

#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {
namespace {

// The 64 bits of `data` from bit `bit` on, first bit highest, zeros past
// the end; at least the first 57 of them are the data's.
uint64_t bitsAt(const uint8_t* data, size_t size, uint64_t bit) {
  const uint64_t byte = bit / 8;
  uint64_t v = 0;
  if (byte + 8 <= size) {
    std::memcpy(&v, data + byte, 8);
    v = __builtin_bswap64(v);
  } else {
    for (uint64_t i = byte; i < byte + 8; ++i) v = v << 8 | (i < size ? data[i] : 0);
  }
  return v << (bit % 8);
}

// Whether code lengths fill the code space exactly, as a table's must, or
// give one lone symbol.
class CodeSpace {
 public:
  // Adds a length (1..16); false once the lengths over-fill the space.
  bool add(uint32_t len) {
    used_ += kWhole >> len;
    ++lengths_;
    return used_ <= kWhole;
  }
  bool complete() const { return used_ == kWhole || lengths_ == 1; }

 private:
  static constexpr uint32_t kWhole = 1u << kMaxCodeLen;  // in units of the longest code
  uint32_t used_ = 0, lengths_ = 0;
};

// A pre-tree read from its lengths one symbol at a time: slow per symbol,
// but with no table to build first.
class PreTreeCodes {
 public:
  void add(uint32_t symbol, uint32_t len) {
    lengths_[symbol] = static_cast<uint8_t>(len);
    ++count_[len];
  }
  // The symbol whose (canonical) code starts the bits `v`, and the code's
  // length; false when none does.
  bool decode(uint64_t v, uint32_t& symbol, uint32_t& length) const {
    uint32_t code = 0, first = 0;  // the first code of each length, in turn
    for (uint32_t len = 1; len <= static_cast<uint32_t>(kMaxCodeLen); ++len, v <<= 1) {
      code = code << 1 | static_cast<uint32_t>(v >> 63);
      if (code - first < count_[len]) {
        // Codes of one length go to the symbols in their order.
        uint32_t k = code - first;
        for (uint32_t s = 0; s < static_cast<uint32_t>(kNT); ++s) {
          if (lengths_[s] == len && k-- == 0) {
            symbol = s;
            length = len;
            return true;
          }
        }
      }
      first = (first + count_[len]) << 1;
    }
    return false;
  }

 private:
  uint8_t lengths_[kNT] = {};
  uint32_t count_[kMaxCodeLen + 1] = {};
};

}  // namespace

bool mayStartBlock(const uint8_t* data, size_t size, uint64_t bit) {
  if ((bitsAt(data, size, bit) >> 48) == 0) return false;
  bit += 16;
  const uint32_t n = static_cast<uint32_t>(bitsAt(data, size, bit) >> (64 - kTBits));
  bit += kTBits;
  if (n == 0) {
    // One pre-tree symbol for every code of no bits: the C lengths are
    // all that symbol's, and fill the space only when there are 2^length
    // of them. Or there is one C symbol, which the full reading checks.
    const uint32_t symbol = static_cast<uint32_t>(bitsAt(data, size, bit) >> (64 - kTBits));
    bit += kTBits;
    const uint32_t nc = static_cast<uint32_t>(bitsAt(data, size, bit) >> (64 - kCBits));
    if (symbol >= static_cast<uint32_t>(kNT) || nc > static_cast<uint32_t>(kNC)) return false;
    return nc == 0 || (symbol >= 3 && nc == 1u << (symbol - 2)) || (symbol >= 3 && nc == 1);
  }
  if (n > static_cast<uint32_t>(kNT)) return false;
  PreTreeCodes pre;
  CodeSpace preSpace;
  for (uint32_t i = 0; i < n;) {
    uint64_t v = bitsAt(data, size, bit);
    uint32_t len = static_cast<uint32_t>(v >> 61);
    bit += 3;
    if (len == 7) {
      for (v <<= 3; v >> 63; v <<= 1, ++bit) {
        if (++len > static_cast<uint32_t>(kMaxCodeLen)) return false;
      }
      ++bit;  // the zero that ends the run of ones
    }
    if (len != 0) {
      if (!preSpace.add(len)) return false;
      pre.add(i, len);
    }
    if (++i == 3) {
      i += static_cast<uint32_t>(bitsAt(data, size, bit) >> 62);
      bit += 2;
      if (i > n) return false;
    }
  }
  if (!preSpace.complete()) return false;
  const uint32_t nc = static_cast<uint32_t>(bitsAt(data, size, bit) >> (64 - kCBits));
  bit += kCBits;
  if (nc == 0) return true;
  if (nc > static_cast<uint32_t>(kNC)) return false;
  CodeSpace c;
  for (uint32_t i = 0; i < nc;) {
    const uint64_t v = bitsAt(data, size, bit);
    uint32_t symbol, length;
    if (!pre.decode(v, symbol, length)) return false;
    bit += length;
    const uint64_t after = v << length;  // at least 41 bits of the data's
    uint32_t run = 0;
    if (symbol == 0) {
      run = 1;
    } else if (symbol == 1) {
      run = 3 + static_cast<uint32_t>(after >> 60);
      bit += 4;
    } else if (symbol == 2) {
      run = 20 + static_cast<uint32_t>(after >> 55);
      bit += 9;
    } else {
      if (!c.add(symbol - 2)) return false;
      ++i;
    }
    if (run && (i += run) > nc) return false;
  }
  return c.complete();
}

}  // namespace ravolk::unlha::lh
