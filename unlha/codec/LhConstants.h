// Constants of the -lh5-/-lh6-/-lh7- bit stream, shared by the encoder and
// the decoder.
#pragma once

#include <cstdint>

namespace ravolk::unlha::lh {

constexpr int kMinMatch = 3;     // shortest match
constexpr int kMaxMatch = 256;   // longest match
constexpr int kNC = 510;         // C alphabet: 256 literals + 254 match lengths
constexpr int kCBits = 9;        // bits of the C table's count
constexpr int kNT = 19;          // pre-tree alphabet
constexpr int kTBits = 5;        // bits of the pre-tree's count
constexpr int kMaxNP = 17;       // largest position alphabet (-lh7-)
constexpr int kMaxCodeLen = 16;  // every table's longest code
constexpr int kMaxBlockCodes = 65535;

// C symbol of a match of length `len`.
constexpr int matchSymbol(int len) { return len - kMinMatch + 256; }

// Position symbol of an offset (distance - 1): its bit length.
inline int positionSymbol(uint32_t offset) {
  return offset == 0 ? 0 : 32 - __builtin_clz(offset);
}

}  // namespace ravolk::unlha::lh
