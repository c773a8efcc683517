// Building length-limited canonical Huffman codes for the encoder.
#pragma once

#include <cstdint>

namespace ravolk::unlha::lh {

constexpr int kMaxSymbols = 510;  // the largest alphabet
constexpr int kMaxLength = 16;

// Gives each of the n (<= kMaxSymbols) symbols with a non-zero frequency a code length of at most
// `maxLen` (<= kMaxLength) bits such that the lengths form a complete prefix code, and gives
// unused symbols 0. Returns the number of used symbols; with fewer than two
// every length is 0 (the stream then sends the table in its one-symbol form).
int buildCodeLengths(const uint32_t* freq, int n, int maxLen, uint8_t* lengths);

// Canonical codes for the lengths: shorter codes first, and by symbol within
// one length. Codes are right-aligned in `codes`.
void buildCanonicalCodes(const uint8_t* lengths, int n, uint16_t* codes);

}  // namespace ravolk::unlha::lh
