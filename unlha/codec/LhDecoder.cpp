// The -lh5-/-lh6-/-lh7- decoder. It streams through a window of the
// dictionary size plus an output chunk, and checks everything it reads: the
// tables, every position and length against the data so far, and the stream's
// size against packedSize.
#include <algorithm>
#include <cstring>
#include <vector>

#include "unlha/codec/BitReader.h"
#include "unlha/codec/HuffmanDecode.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha {
namespace {

using namespace lh;
using lh::BitReader;

class Decoder {
 public:
  Decoder(const LhMethod& m, ByteSource& in, uint64_t packedSize, uint64_t originalSize,
          ByteSink& out, bool strict)
      : method_(m),
        dictSize_(size_t{1} << m.dictBits),
        bits_(in, packedSize),
        originalSize_(originalSize),
        out_(out),
        strict_(strict),
        window_(dictSize_ + kOutChunk + kMaxMatch + 8) {}

  DecodeResult run() {
    DecodeResult r;
    while (total_ < originalSize_) {
      if (!decodeBlock()) break;
    }
    if (error_.empty() && blockLeft_ != 0 && strict_)
      error_ = "the last block holds more codes than the data needs";
    if (error_.empty() && bits_.overrun()) error_ = "the compressed data is truncated";
    if (error_.empty()) {
      if (strict_ ? !bits_.restIsZeroPadding() : bits_.bitsLeft() >= 8)
        error_ = "data follows the end of the compressed stream";
    }
    if (error_.empty()) flush();
    r.crc = crc_;
    r.blocks = blocks_;
    if (blocks_ > 0) r.lastBlockBits = (bits_.consumed() + 7) / 8 * 8 - blockStart_;
    r.ok = error_.empty();
    r.error = error_;
    return r;
  }

 private:
  static constexpr size_t kOutChunk = 128 * 1024;

  bool fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  // Copies a match to dst from offset + 1 bytes back. 8-byte steps never
  // read unwritten bytes; the window has spare room for the last step's
  // overshoot.
  static void copyMatch(uint8_t* dst, uint32_t offset, uint32_t len) {
    const uint8_t* src = dst - offset - 1;
    if (offset + 1 >= 8) {
      for (uint32_t k = 0; k < len; k += 8) std::memcpy(dst + k, src + k, 8);
    } else {
      for (uint32_t k = 0; k < len; ++k) dst[k] = src[k];
    }
  }

  bool readLength(uint8_t& len) {
    uint32_t v = bits_.read(3);
    if (v == 7) {
      while (bits_.read(1) == 1) {
        if (++v > kMaxCodeLen) return fail("a code length is longer than 16 bits");
        if (bits_.overrun()) return fail("the compressed data is truncated");
      }
    }
    len = static_cast<uint8_t>(v);
    return true;
  }

  // The pre-tree or the position tree (3-bit lengths with a unary tail).
  bool readSmallTable(DecodeTable& table, int nsym, int nbits, bool zeroRunField) {
    const int n = static_cast<int>(bits_.read(nbits));
    if (n == 0) {
      const int sym = static_cast<int>(bits_.read(nbits));
      if (sym >= nsym) return fail("a one-symbol table names a symbol out of range");
      table.buildSingle(sym);
      return true;
    }
    if (n > nsym) return fail("a table has more entries than its alphabet");
    uint8_t lengths[kNT > kMaxNP ? kNT : kMaxNP] = {};
    for (int i = 0; i < n;) {
      if (!readLength(lengths[i++])) return false;
      if (zeroRunField && i == 3) {
        i += static_cast<int>(bits_.read(2));
        if (i > n) return fail("a run of zero lengths passes the end of the table");
      }
    }
    if (bits_.overrun()) return fail("the compressed data is truncated");
    if (!table.build(lengths, n)) return fail("a Huffman table is not a complete code");
    return true;
  }

  bool readCTable() {
    const int n = static_cast<int>(bits_.read(kCBits));
    if (n == 0) {
      const int sym = static_cast<int>(bits_.read(kCBits));
      if (sym >= kNC) return fail("a one-symbol table names a symbol out of range");
      cTable_.buildSingle(sym);
      return true;
    }
    if (n > kNC) return fail("a table has more entries than its alphabet");
    uint8_t lengths[kNC] = {};
    for (int i = 0; i < n;) {
      const DecodeTable::Entry e = ptTable_.decode(bits_.peek(16));
      if (e.length == DecodeTable::kInvalid) return fail("an undefined pre-tree code");
      bits_.skip(e.length);
      int run = 0;
      if (e.symbol == 0) run = 1;
      else if (e.symbol == 1) run = 3 + static_cast<int>(bits_.read(4));
      else if (e.symbol == 2) run = 20 + static_cast<int>(bits_.read(9));
      else lengths[i++] = static_cast<uint8_t>(e.symbol - 2);
      if (run) {
        if (i + run > n) return fail("a run of zero lengths passes the end of the table");
        i += run;  // lengths[] is already zero
      }
      if (bits_.overrun()) return fail("the compressed data is truncated");
    }
    if (!cTable_.build(lengths, n)) return fail("a Huffman table is not a complete code");
    return true;
  }

  bool decodeBlock() {
    blockStart_ = bits_.consumed();
    ++blocks_;
    blockLeft_ = bits_.read(16);
    if (bits_.overrun()) return fail("the compressed data is truncated");
    if (blockLeft_ == 0) return fail("a block holds no codes");
    if (!readSmallTable(ptTable_, kNT, kTBits, true)) return false;
    if (!readCTable()) return false;
    if (!readSmallTable(pTable_, method_.np, method_.pbit, false)) return false;

    uint8_t* const w = window_.data();
    const uint64_t dict = dictSize_;
    while (blockLeft_ > 0 && total_ < originalSize_) {
      if (pos_ >= dictSize_ + kOutChunk && !slide()) return false;
      if (!decodeFast()) return false;
      if (blockLeft_ == 0 || total_ >= originalSize_) break;
      if (pos_ >= dictSize_ + kOutChunk) continue;  // slide before the next code
      --blockLeft_;
      const DecodeTable::Entry c = cTable_.decode(bits_.peek(16));
      if (c.length == DecodeTable::kInvalid) return fail("an undefined code");
      bits_.skip(c.length);
      if (c.symbol < 256) {
        w[pos_++] = static_cast<uint8_t>(c.symbol);
        ++total_;
      } else {
        const uint32_t len = c.symbol - 256 + kMinMatch;
        const DecodeTable::Entry p = pTable_.decode(bits_.peek(16));
        if (p.length == DecodeTable::kInvalid) return fail("an undefined position code");
        bits_.skip(p.length);
        uint32_t offset = p.symbol;
        if (offset >= 2) offset = (1u << (offset - 1)) | bits_.read(offset - 1);
        if (offset >= dict) return fail("a position lies outside the dictionary");
        if (offset >= total_) return fail("a position refers to bytes before the start of the data");
        if (len > originalSize_ - total_) return fail("a match runs past the end of the data");
        copyMatch(w + pos_, offset, len);
        pos_ += len;
        total_ += len;
      }
      if (bits_.overrun()) return fail("the compressed data is truncated");
    }
    return true;
  }

  // The codes of the block while nothing needs a check of the stream's end:
  // the state stays in registers, every lookup comes with enough bits for a
  // whole match, and the window and the data have room for the longest one.
  // Stops where the careful loop above must take over; false on an error in
  // the data, with the same checks in the same order as there.
  bool decodeFast() {
    BitReader::Fast f = bits_.fast();
    uint8_t* const w = window_.data();
    const size_t start = pos_;
    size_t pos = pos_;
    uint32_t left = blockLeft_;
    const size_t dict = dictSize_;
    // Output room: up to the next slide, and a match short of the data's end.
    const uint64_t dataRoom = originalSize_ - total_ > kMaxMatch ? originalSize_ - total_ - kMaxMatch : 0;
    const size_t slideRoom = dictSize_ + kOutChunk - pos;
    const size_t end = pos + static_cast<size_t>(std::min<uint64_t>(dataRoom, slideRoom));
    const char* error = nullptr;
    while (left > 0 && pos < end && f.end - f.next >= 16) {
      if (f.count < 48) BitReader::refillFast(f);
      const DecodeTable::Entry c = cTable_.decode(static_cast<uint32_t>(f.bits >> 48));
      if (c.length == DecodeTable::kInvalid) {
        error = "an undefined code";
        break;
      }
      f.bits <<= c.length;
      f.count -= c.length;
      --left;
      if (c.symbol < 256) {
        w[pos++] = static_cast<uint8_t>(c.symbol);
        // Literals come in runs: the next one needs no refill (40 bits are left).
        if (left == 0 || pos >= end) continue;
        const DecodeTable::Entry next = cTable_.decode(static_cast<uint32_t>(f.bits >> 48));
        if (next.symbol < 256 && next.length != DecodeTable::kInvalid) {
          f.bits <<= next.length;
          f.count -= next.length;
          --left;
          w[pos++] = static_cast<uint8_t>(next.symbol);
        }
        continue;
      }
      // At least 40 bits are left: the position code and its extra bits.
      const uint32_t len = c.symbol - 256 + kMinMatch;
      const DecodeTable::Entry p = pTable_.decode(static_cast<uint32_t>(f.bits >> 48));
      if (p.length == DecodeTable::kInvalid) {
        error = "an undefined position code";
        break;
      }
      f.bits <<= p.length;
      f.count -= p.length;
      uint32_t offset = p.symbol;
      if (offset >= 2) {
        const int extra = static_cast<int>(offset) - 1;
        offset = (1u << extra) | static_cast<uint32_t>(f.bits >> (64 - extra));
        f.bits <<= extra;
        f.count -= extra;
      }
      if (offset >= dict) {
        error = "a position lies outside the dictionary";
        break;
      }
      // Short of one dictionary, nothing has slid out yet: pos counts the data.
      if (offset >= pos) {
        error = "a position refers to bytes before the start of the data";
        break;
      }
      copyMatch(w + pos, offset, len);
      pos += len;
    }
    bits_.setFast(f);
    total_ += pos - start;
    pos_ = pos;
    blockLeft_ = left;
    return error ? fail(error) : true;
  }

  bool flush() {
    if (pos_ > flushed_) {
      crc_ = crc16(crc_, window_.data() + flushed_, pos_ - flushed_);
      if (!out_.write(window_.data() + flushed_, pos_ - flushed_))
        return fail("the decoded data could not be written");
      flushed_ = pos_;
    }
    return true;
  }

  // Writes the chunk and keeps the last dictionary's worth for references.
  bool slide() {
    if (!flush()) return false;
    std::memmove(window_.data(), window_.data() + pos_ - dictSize_, dictSize_);
    pos_ = flushed_ = dictSize_;
    return true;
  }

  LhMethod method_;
  size_t dictSize_;
  lh::BitReader bits_;
  uint64_t originalSize_;
  ByteSink& out_;
  bool strict_;
  std::vector<uint8_t> window_;
  size_t pos_ = 0, flushed_ = 0;
  uint64_t total_ = 0;
  uint32_t blockLeft_ = 0;
  uint32_t blocks_ = 0;
  uint64_t blockStart_ = 0;  // bit position of the last block's start
  uint16_t crc_ = 0;
  std::string error_;
  DecodeTable ptTable_{8}, cTable_{12}, pTable_{8};
};

}  // namespace

DecodeResult lhDecode(const LhMethod& method, ByteSource& in, uint64_t packedSize,
                      uint64_t originalSize, ByteSink& out, bool strict) {
  if (!isLhMethod(method)) {
    DecodeResult r;
    r.error = "not an -lh4-, -lh5-, -lh6- or -lh7- method";
    return r;
  }
  Decoder d(method, in, packedSize, originalSize, out, strict);
  return d.run();
}

}  // namespace ravolk::unlha
