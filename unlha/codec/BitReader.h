// MSB-first bit reader over a ByteSource, limited to a byte count, or over
// bytes in memory. Past the limit (or the source's end) it yields zero bits
// and remembers that it did, so a truncated stream is an error rather than
// a read out of bounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::lh {

class BitReader {
 public:
  BitReader(ByteSource& in, uint64_t limit)
      : in_(&in),
        remaining_(limit),
        buf_(static_cast<size_t>(std::min<uint64_t>(limit, kChunk)) + 8),
        data_(buf_.data()) {}
  // Reads `size` bytes that stay in place meanwhile.
  BitReader(const uint8_t* data, size_t size) : data_(data), end_(size) {}

  // Goes to bit `bit` of the stream: on bytes in place, anywhere; on a
  // source, forward only. False when the stream is shorter, or it would go
  // back.
  bool moveTo(uint64_t bit) {
    const uint64_t byte = bit / 8;
    if (in_) {
      if (bit < consumed() || padBits_ != 0) return false;
      if (bit - consumed() <= static_cast<uint64_t>(count_)) {
        skip(static_cast<int>(bit - consumed()));
        return true;
      }
      // Past the bits held: past the bytes taken so far, and maybe past
      // those buffered after them.
      const uint64_t buffered = end_ - pos_;
      if (byte - bytesTaken_ <= buffered) {
        pos_ += static_cast<size_t>(byte - bytesTaken_);
      } else {
        const uint64_t skip = byte - bytesTaken_ - buffered;
        if (skip > remaining_ || !in_->skip(skip)) return false;
        remaining_ -= skip;
        pos_ = end_ = 0;
      }
    } else {
      if (byte > end_) return false;
      pos_ = static_cast<size_t>(byte);
    }
    bytesTaken_ = byte;
    bits_ = 0;
    count_ = padBits_ = 0;
    read(static_cast<int>(bit % 8));
    return !overrun();
  }

  // The next `n` bits (1..16) without consuming them.
  uint32_t peek(int n) {
    if (count_ < 16) refill();
    return static_cast<uint32_t>(bits_ >> (64 - n));
  }
  void skip(int n) {  // n <= count_ after a peek
    bits_ <<= n;
    count_ -= n;
  }
  uint32_t read(int n) {
    if (n == 0) return 0;
    const uint32_t v = peek(n);
    skip(n);
    return v;
  }

  // The reader's state in local variables, for a hot loop whose byte
  // stores would otherwise make the compiler keep it in memory. While at
  // least 8 bytes of the stream are buffered, a refill is one load that
  // leaves 56 or more bits, all of them the stream's own (no padding, no
  // overrun), so peeks and skips need no checks.
  struct Fast {
    const uint8_t* next;
    const uint8_t* end;
    uint64_t bits;
    int count;

    bool canRefill() const { return end - next >= 8; }
    void refill() {
      uint64_t v;
      std::memcpy(&v, next, 8);
      bits |= __builtin_bswap64(v) >> count;
      next += (63 - count) >> 3;
      count |= 56;  // count + 8 * the bytes taken, which is 56..63
    }
    uint32_t peek(int n) const { return static_cast<uint32_t>(bits >> (64 - n)); }  // 1..32
    void skip(int n) {
      bits <<= n;
      count -= n;
    }
  };
  Fast beginFast() const { return Fast{data_ + pos_, data_ + end_, bits_, count_}; }
  void endFast(const Fast& f) {
    const size_t taken = static_cast<size_t>(f.next - (data_ + pos_));
    pos_ += taken;
    bytesTaken_ += taken;
    bits_ = f.bits;
    count_ = f.count;
  }

  // True when more bits were consumed than the stream holds.
  bool overrun() const { return count_ < padBits_; }
  // Bits consumed so far.
  uint64_t consumed() const { return bytesTaken_ * 8 - static_cast<uint64_t>(count_); }
  // Bits left in the stream after the consumed ones (when !overrun()).
  uint64_t bitsLeft() const { return (count_ - padBits_) + (end_ - pos_) * 8 + remaining_ * 8; }
  // The bits left up to the next byte boundary, and the bytes that follow
  // them, are zero / absent.
  bool restIsZeroPadding() {
    const int partial = static_cast<int>(consumed() % 8);
    if (partial == 0) return bitsLeft() == 0;
    if (bitsLeft() != static_cast<uint64_t>(8 - partial)) return false;
    return read(8 - partial) == 0;
  }

 private:
  // Reads of a long stream are few; a short one takes a buffer its size.
  static constexpr size_t kChunk = 256 * 1024;

  void refill() {
    if (end_ - pos_ >= 8) {
      Fast f = beginFast();
      f.refill();
      endFast(f);
      return;
    }
    while (count_ <= 56) {
      if (pos_ == end_ && !fetch()) {
        // Past the end: zero bits, remembered as padding.
        count_ += 8;
        padBits_ += 8;
        ++bytesTaken_;
        continue;
      }
      bits_ |= static_cast<uint64_t>(data_[pos_++]) << (56 - count_);
      count_ += 8;
      ++bytesTaken_;
    }
  }

  bool fetch() {
    if (!in_ || remaining_ == 0) return false;
    const size_t want = remaining_ < kChunk ? static_cast<size_t>(remaining_) : kChunk;
    const size_t got = in_->read(buf_.data(), want);
    pos_ = 0;
    end_ = got;
    if (got == 0) {
      remaining_ = 0;  // the source ended early
      return false;
    }
    remaining_ -= got;
    return true;
  }

  ByteSource* in_ = nullptr;  // none: the bytes are in place
  uint64_t remaining_ = 0;    // bytes still to fetch from the source
  std::vector<uint8_t> buf_;
  const uint8_t* data_;  // buf_, or the bytes in place
  size_t pos_ = 0, end_ = 0;
  uint64_t bits_ = 0;  // MSB-aligned
  int count_ = 0;      // valid bits in bits_
  int padBits_ = 0;    // zero bits added past the end (they are the last ones in bits_)
  uint64_t bytesTaken_ = 0;
};

}  // namespace ravolk::unlha::lh
