// The decoder's second stage: the literals and matches the Huffman stage
// read, applied to a window of the dictionary size plus an output chunk.
// Every full chunk goes to the sink with its CRC, and the last dictionary's
// worth stays for later matches.
//
// The Huffman stage has checked every match against the data so far, so
// applying them needs no checks of its own. It either hands over tokens
// (apply()), or, on one thread, writes into the window itself (bytes(),
// pos(), setPos()) and slides it when pos() reaches slideAt().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "unlha/codec/BackgroundCrc.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {

// One code in 32 bits. The high half is 1 or 2 for that many literals
// (the first in the low byte, the second in the next), or a match length
// (3..256) with the match's offset (distance - 1) in the low half.
inline uint32_t literalsToken(uint32_t bytes, uint32_t count) { return count << 16 | bytes; }
inline uint32_t matchToken(uint32_t len, uint32_t offset) { return len << 16 | offset; }

// Copies `len` bytes from `distance` bytes back to `dst`. Steps as wide as
// the distance allows never read unwritten bytes; the window has spare
// room for the last step's overshoot.
inline void copyMatch(uint8_t* dst, uint32_t len, uint32_t distance) {
  const uint8_t* src = dst - distance;
  if (distance >= 16) {
    for (uint32_t k = 0; k < len; k += 16) std::memcpy(dst + k, src + k, 16);
  } else if (distance >= 8) {
    for (uint32_t k = 0; k < len; k += 8) std::memcpy(dst + k, src + k, 8);
  } else if (distance == 1) {
    std::memset(dst, *src, len);
  } else {
    for (uint32_t k = 0; k < len; ++k) dst[k] = src[k];
  }
}

// Applies one token to a window at `pos`; returns the position after it.
// Both bytes of a literal token are stored either way: the second one of a
// lone literal is overwritten by the next output.
inline size_t applyToken(uint8_t* w, size_t pos, uint32_t token) {
  const uint32_t len = token >> 16;
  if (len < kMinMatch) {
    w[pos] = static_cast<uint8_t>(token);
    w[pos + 1] = static_cast<uint8_t>(token >> 8);
  } else {
    copyMatch(w + pos, len, (token & 0xFFFF) + 1);
  }
  return pos + len;
}

class DecodeWindow {
 public:
  DecodeWindow(size_t dictSize, uint64_t originalSize, ByteSink& out);

  // Applies `n` tokens, sliding as needed. False once the sink refused a
  // chunk; the tokens after that one are dropped.
  bool apply(const uint32_t* tokens, size_t n);
  // Writes what is left.
  bool finish() { return flush(); }

  // The window itself: the next byte goes to bytes()[pos()]. Past
  // slideAt() (or the data's end) there is room for a whole match and 16
  // bytes of a copy's overshoot.
  uint8_t* bytes() { return window_.data(); }
  size_t pos() const { return pos_; }
  void setPos(size_t pos) { pos_ = pos; }
  // Applies one token without sliding.
  void put(uint32_t token) { pos_ = applyToken(window_.data(), pos_, token); }
  size_t slideAt() const { return dictSize_ + outChunk_; }
  // Writes the chunk and keeps the last dictionary's worth for references.
  bool slide();
  // The CRC of everything written.
  uint16_t crc() { return crcBehind_ ? crcBehind_->crc() : crc_; }

 private:
  // Long data goes out in larger chunks: each one costs a slide of the
  // dictionary and a hand-off to the CRC's thread. A helper thread costs
  // more than it saves on short data.
  static constexpr size_t kOutChunk = 128 * 1024, kLongOutChunk = 1024 * 1024;
  static constexpr uint64_t kLongDataFrom = 4u << 20;

  bool flush();

  size_t dictSize_;
  size_t outChunk_;
  ByteSink& out_;
  std::vector<uint8_t> window_;
  size_t pos_ = 0, flushed_ = 0;
  uint16_t crc_ = 0;
  std::unique_ptr<BackgroundCrc> crcBehind_;  // for long data only
};

}  // namespace ravolk::unlha::lh
