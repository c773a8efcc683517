/*
 * Turns code lengths into look-up tables for the decoder. build() checks the lengths, sorts the
 * symbols into canonical order and fills table_; the pair and step tables are then derived from
 * table_, so they must come last. Codes longer than the table leave a kLong mark there, and
 * decodeLong() finds them through first_, count_, offset_ and sorted_.
 */
#include "unlha/codec/HuffmanDecode.h"

#include <algorithm>

namespace ravolk::unlha::lh {

bool DecodeTable::build(const uint8_t* lengths, int n) {
  uint16_t count[17] = {};
  int used = 0;
  for (int i = 0; i < n; ++i) {
    if (lengths[i] > 16) return false;
    if (lengths[i]) {
      ++count[lengths[i]];
      ++used;
    }
  }
  uint32_t kraft = 0;
  for (int len = 1; len <= 16; ++len) kraft += static_cast<uint32_t>(count[len]) << (16 - len);
  // A code of length 1 takes 32768 of the 65536 units, one of length 16 takes one. Both rejections
  // come before any member changes, so a failed build leaves the earlier table usable.
  if (kraft > (1u << 16)) return false;
  if (used >= 2 && kraft != (1u << 16)) return false;

  uint32_t code = 0;
  uint16_t offset = 0;
  for (int len = 1; len <= 16; ++len) {
    code = (code + (len > 1 ? count_[len - 1] : 0)) << 1;
    first_[len] = static_cast<uint16_t>(code);
    count_[len] = count[len];
    offset_[len] = offset;
    offset = static_cast<uint16_t>(offset + count[len]);
  }
  // `code` went one step past the 16-bit range only for an over-full table,
  // which was rejected above.
  sorted_.assign(offset, 0);
  uint16_t fill[17];
  std::copy(std::begin(offset_), std::end(offset_), fill);
  for (int i = 0; i < n; ++i)
    if (lengths[i]) sorted_[fill[lengths[i]]++] = static_cast<uint16_t>(i);

  std::fill(table_.begin(), table_.end(), Entry{0, kInvalid});
  for (int len = 1; len <= 16; ++len) {
    for (int k = 0; k < count_[len]; ++k) {
      const uint32_t c = first_[len] + k;
      const uint16_t sym = sorted_[offset_[len] + k];
      if (len <= bits_) {
        // A short code owns every index that starts with it: with 8 table bits, the 3-bit code 101
        // fills 160 to 191.
        const uint32_t start = c << (bits_ - len), end = (c + 1) << (bits_ - len);
        for (uint32_t j = start; j < end; ++j) table_[j] = Entry{sym, static_cast<uint8_t>(len)};
      } else {
        // Long codes with the same leading bits share this entry, and each writes the same mark.
        table_[c >> (len - bits_)] = Entry{0, kLong};
      }
    }
  }
  buildPairs();
  buildSteps();
  return true;
}

void DecodeTable::buildSingle(int symbol) {
  // Length 0 makes each look-up succeed without consuming input.
  std::fill(table_.begin(), table_.end(), Entry{static_cast<uint16_t>(symbol), 0});
  buildPairs();
  buildSteps();
}

void DecodeTable::buildSteps() {
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Entry e = table_[i];
    steps_[i] = e.length == kLong || e.length == kInvalid ? PositionStep{0, kLongStep, 0}
                                                           : positionStep(e.symbol, e.length);
  }
}

void DecodeTable::buildPairs() {
  if (pairs_.empty()) return;
  const uint32_t mask = (1u << bits_) - 1;
  for (uint32_t i = 0; i <= mask; ++i) {
    const Entry first = table_[i];
    if (first.length == kLong || first.length == kInvalid) {
      pairs_[i] = Pair{0, kLong, 0};
      continue;
    }
    if (first.symbol >= 256) {
      pairs_[i] = Pair{first.symbol, first.length, 0};
      continue;
    }
    pairs_[i] = Pair{first.symbol, first.length, 1};
    // The bits after the first code start the second one; it counts only
    // when all of its bits are among them.
    const Entry second = table_[(i << first.length) & mask];
    if (second.length == kLong || second.length == kInvalid || second.symbol >= 256) continue;
    // With 8 table bits and a first code of 3, only five real bits remain and the rest are
    // shifted-in zeros, so a second code of 6 is refused.
    if (first.length + second.length > bits_) continue;
    pairs_[i] = Pair{static_cast<uint16_t>(first.symbol | second.symbol << 8),
                     static_cast<uint8_t>(first.length + second.length), 2};
  }
}

DecodeTable::Entry DecodeTable::decodeLong(uint32_t next16) const {
  // Codes of one length are consecutive numbers, so a range check per length is enough, and the
  // distance from the first code gives the place in sorted_.
  for (int len = bits_ + 1; len <= 16; ++len) {
    const uint32_t c = next16 >> (16 - len);
    if (c >= first_[len] && c - first_[len] < count_[len])
      return Entry{sorted_[offset_[len] + (c - first_[len])], static_cast<uint8_t>(len)};
  }
  return Entry{0, kInvalid};
}

}  // namespace ravolk::unlha::lh
