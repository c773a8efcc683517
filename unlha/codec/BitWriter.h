// MSB-first bit writer into a ByteSink, with a byte limit: once the output
// would pass the limit it stops writing and says so.
#pragma once

#include <cstdint>
#include <vector>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::lh {

class BitWriter {
 public:
  BitWriter(ByteSink& out, uint64_t limit) : out_(out), limit_(limit) { buf_.reserve(kFlushAt + 8); }

  // Appends the low `n` bits of `value` (n <= 32, higher bits zero).
  void put(uint32_t value, int n) {
    acc_ = (acc_ << n) | value;
    used_ += n;
    if (used_ >= 32) {
      used_ -= 32;
      const uint32_t w = static_cast<uint32_t>(acc_ >> used_);
      const uint8_t b[4] = {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)};
      buf_.insert(buf_.end(), b, b + 4);
      if (buf_.size() >= kFlushAt) flushBuffer();
    }
  }

  // Pads with zero bits to a byte boundary and hands everything to the sink.
  void finish() {
    while (used_ >= 8) {
      used_ -= 8;
      buf_.push_back(static_cast<uint8_t>(acc_ >> used_));
    }
    if (used_ > 0) {
      buf_.push_back(static_cast<uint8_t>(acc_ << (8 - used_)));
      used_ = 0;
    }
    flushBuffer();
  }

  // Stops the writing as if the limit had been passed (the data does not
  // shrink, so the caller stores it instead).
  void giveUp() { overLimit_ = true; }

  // Bits written so far.
  uint64_t bits() const { return (written_ + buf_.size()) * 8 + static_cast<uint64_t>(used_); }
  bool overLimit() const { return overLimit_; }
  bool writeFailed() const { return writeFailed_; }
  bool stopped() const { return overLimit_ || writeFailed_; }

 private:
  static constexpr size_t kFlushAt = 64 * 1024;

  void flushBuffer() {
    if (!stopped()) {
      if (written_ + buf_.size() > limit_) {
        overLimit_ = true;
      } else if (!buf_.empty() && !out_.write(buf_.data(), buf_.size())) {
        writeFailed_ = true;
      }
    }
    written_ += buf_.size();
    buf_.clear();
  }

  ByteSink& out_;
  uint64_t limit_;
  std::vector<uint8_t> buf_;
  uint64_t written_ = 0;
  uint64_t acc_ = 0;
  int used_ = 0;
  bool overLimit_ = false;
  bool writeFailed_ = false;
};

}  // namespace ravolk::unlha::lh
