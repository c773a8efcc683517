// MSB-first bit writer into a ByteSink, with a byte limit: once the output
// would pass the limit it stops writing and says so.
#pragma once

#include <cstdint>
#include <vector>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::lh {

class BitWriter {
 public:
  BitWriter(ByteSink& out, uint64_t limit) : out_(out), limit_(limit), buf_(kFlushAt + 8) {}

  // Appends the low `n` bits of `value` (n <= 32, higher bits zero).
  void put(uint32_t value, int n) {
    acc_ = (acc_ << n) | value;
    used_ += n;
    if (used_ >= 32) {
      used_ -= 32;
      const uint32_t w = static_cast<uint32_t>(acc_ >> used_);
      uint8_t* b = buf_.data() + size_;
      b[0] = static_cast<uint8_t>(w >> 24);
      b[1] = static_cast<uint8_t>(w >> 16);
      b[2] = static_cast<uint8_t>(w >> 8);
      b[3] = static_cast<uint8_t>(w);
      size_ += 4;
      if (size_ >= kFlushAt) flushBuffer();
    }
  }

  // Pads with zero bits to a byte boundary and hands everything to the sink.
  void finish() {
    while (used_ >= 8) {
      used_ -= 8;
      buf_[size_++] = static_cast<uint8_t>(acc_ >> used_);
    }
    if (used_ > 0) {
      buf_[size_++] = static_cast<uint8_t>(acc_ << (8 - used_));
      used_ = 0;
    }
    flushBuffer();
  }

  // Stops the writing as if the limit had been passed (the data does not
  // shrink, so the caller stores it instead).
  void giveUp() { overLimit_ = true; }

  // Bits written so far.
  uint64_t bits() const { return (written_ + size_) * 8 + static_cast<uint64_t>(used_); }
  bool overLimit() const { return overLimit_; }
  bool writeFailed() const { return writeFailed_; }
  bool stopped() const { return overLimit_ || writeFailed_; }

 private:
  static constexpr size_t kFlushAt = 64 * 1024;

  void flushBuffer() {
    if (!stopped()) {
      if (written_ + size_ > limit_) {
        overLimit_ = true;
      } else if (size_ > 0 && !out_.write(buf_.data(), size_)) {
        writeFailed_ = true;
      }
    }
    written_ += size_;
    size_ = 0;
  }

  ByteSink& out_;
  uint64_t limit_;
  std::vector<uint8_t> buf_;  // a whole word always fits: flushed from kFlushAt on
  size_t size_ = 0;           // bytes of buf_ in use
  uint64_t written_ = 0;
  uint64_t acc_ = 0;
  int used_ = 0;
  bool overLimit_ = false;
  bool writeFailed_ = false;
};

}  // namespace ravolk::unlha::lh
