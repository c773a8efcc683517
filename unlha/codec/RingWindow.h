// The ring buffer of the LZSS methods of old archivers: each byte decoded
// goes into the ring and to the output, matches copy from the ring by
// absolute position, one byte at a time (so a match may overlap itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::old {

class RingWindow {
 public:
  RingWindow(size_t size, size_t start, uint8_t fill, ByteSink& out, uint64_t originalSize)
      : ring_(size, fill), mask_(size - 1), pos_(start), out_(out), left_(originalSize) {
    pending_.reserve(kChunk);
  }

  uint8_t* ring() { return ring_.data(); }
  size_t position() const { return pos_; }
  // All bytes are out, or the sink refused them (no use going on).
  bool done() const { return left_ == 0 || refused_; }

  void put(uint8_t byte) {
    ring_[pos_] = byte;
    pos_ = (pos_ + 1) & mask_;
    pending_.push_back(byte);
    --left_;
    if (pending_.size() == kChunk) flush();
  }
  // Copies `length` bytes from ring position `from`, stopping at the
  // original size.
  void copy(size_t from, size_t length) {
    for (size_t k = 0; k < length && left_ > 0; ++k) put(ring_[(from + k) & mask_]);
  }
  // Writes what is pending; false when the sink refused it.
  bool flush() {
    if (pending_.empty()) return !refused_;
    crc_ = crc16(crc_, pending_.data(), pending_.size());
    if (!out_.write(pending_.data(), pending_.size())) refused_ = true;
    pending_.clear();
    return !refused_;
  }
  bool refused() const { return refused_; }
  uint16_t crc() const { return crc_; }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  std::vector<uint8_t> ring_;
  size_t mask_;
  size_t pos_;
  ByteSink& out_;
  uint64_t left_;
  std::vector<uint8_t> pending_;
  uint16_t crc_ = 0;
  bool refused_ = false;
};

}  // namespace ravolk::unlha::old
