// The -lh5-/-lh6-/-lh7- decoder. It streams through a window of the
// dictionary size plus an output chunk, and checks everything it reads: the
// tables, every position and length against the data so far, and the stream's
// size against packedSize.
#include <cstring>
#include <memory>
#include <vector>

#include "unlha/codec/BackgroundCrc.h"
#include "unlha/codec/BitReader.h"
#include "unlha/codec/HuffmanDecode.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha {
namespace {

using namespace lh;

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
        window_(dictSize_ + kOutChunk + kMaxMatch + 16) {
    // A helper thread costs more than it saves on short data.
    if (originalSize >= kBackgroundCrcFrom) crcBehind_ = std::make_unique<BackgroundCrc>(window_.size());
  }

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
    r.crc = crcBehind_ ? crcBehind_->crc() : crc_;
    r.blocks = blocks_;
    if (blocks_ > 0) r.lastBlockBits = (bits_.consumed() + 7) / 8 * 8 - blockStart_;
    r.ok = error_.empty();
    r.error = error_;
    return r;
  }

 private:
  static constexpr size_t kOutChunk = 128 * 1024;
  static constexpr uint64_t kBackgroundCrcFrom = 4u << 20;

  bool fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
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

    while (blockLeft_ > 0 && total_ < originalSize_) {
      if (!decodeFast()) return false;
      if (pos_ >= dictSize_ + kOutChunk && !slide()) return false;
      if (blockLeft_ == 0 || total_ >= originalSize_) break;
      if (!decodeOne()) return false;
    }
    return true;
  }

  // Decodes codes while nothing near them needs a check of its own: 8 bytes
  // of the stream are buffered, two codes are left in the block and two
  // bytes in the data, and the window has room for a whole match. Each step
  // starts with one refill, enough for the longest literal pair or match
  // (16 + 16 + 15 bits). The state lives in locals meanwhile. Returns false
  // on an error.
  bool decodeFast() {
    // Locals throughout: the window's byte stores could alias any member.
    uint8_t* const w = window_.data();
    const size_t slideAt = dictSize_ + kOutChunk;
    const uint64_t dict = dictSize_, size = originalSize_;
    const int cBits = cTable_.bits(), pShift = 16 - pTable_.bits();
    const DecodeTable::Pair* const pairs = cTable_.pairs();
    const DecodeTable::Entry* const positions = pTable_.entries();
    lh::BitReader::Fast in = bits_.beginFast();
    size_t pos = pos_;
    // The data so far is pos + before: both grow together here. One bound
    // on pos keeps room in the window and two bytes before the data's end.
    const uint64_t before = total_ - pos_;
    const uint64_t toEnd = size - before;  // > pos, as total_ < size
    const size_t posLimit = toEnd - 1 < slideAt ? static_cast<size_t>(toEnd - 1) : slideAt;
    uint32_t left = blockLeft_;
    const char* error = nullptr;
    while (left >= 2 && pos < posLimit && in.canRefill()) {
      in.refill();
      const DecodeTable::Pair c = pairs[in.peek(cBits)];
      if (c.literals) {
        // Both bytes are stored either way: the second one of a lone
        // literal is overwritten by the next output.
        in.skip(c.length);
        w[pos] = static_cast<uint8_t>(c.symbol);
        w[pos + 1] = static_cast<uint8_t>(c.symbol >> 8);
        pos += c.literals;
        left -= c.literals;
        continue;
      }
      uint32_t symbol = c.symbol;
      if (c.length == DecodeTable::kLong) {
        const DecodeTable::Entry e = cTable_.decode(in.peek(16));
        if (e.length == DecodeTable::kInvalid) {
          error = "an undefined code";
          break;
        }
        in.skip(e.length);
        symbol = e.symbol;
        if (symbol < 256) {
          w[pos++] = static_cast<uint8_t>(symbol);
          --left;
          continue;
        }
      } else {
        in.skip(c.length);
      }
      --left;
      const uint32_t len = symbol - 256 + kMinMatch;
      DecodeTable::Entry p = positions[in.peek(16) >> pShift];
      if (p.length == DecodeTable::kLong) p = pTable_.decode(in.peek(16));
      if (p.length == DecodeTable::kInvalid) {
        error = "an undefined position code";
        break;
      }
      in.skip(p.length);
      uint32_t offset = p.symbol;
      if (offset >= 2) {
        offset = (1u << (offset - 1)) | in.peek(offset - 1);
        in.skip(p.symbol - 1);
      }
      if (offset >= dict || offset >= pos + before || len > toEnd - pos) {
        error = matchError(len, offset, pos + before);
        break;
      }
      copyMatch(w + pos, len, offset + 1);
      pos += len;
    }
    bits_.endFast(in);
    pos_ = pos;
    total_ = pos + before;
    blockLeft_ = left;
    return error ? fail(error) : true;
  }

  // Decodes one code with every check, refilling from the source as needed
  // (the window has room for it).
  bool decodeOne() {
    --blockLeft_;
    const DecodeTable::Entry c = cTable_.decode(bits_.peek(16));
    if (c.length == DecodeTable::kInvalid) return fail("an undefined code");
    bits_.skip(c.length);
    if (c.symbol < 256) {
      window_[pos_++] = static_cast<uint8_t>(c.symbol);
      ++total_;
    } else {
      const uint32_t len = c.symbol - 256 + kMinMatch;
      const DecodeTable::Entry p = pTable_.decode(bits_.peek(16));
      if (p.length == DecodeTable::kInvalid) return fail("an undefined position code");
      bits_.skip(p.length);
      uint32_t offset = p.symbol;
      if (offset >= 2) offset = (1u << (offset - 1)) | bits_.read(offset - 1);
      if (const char* error = matchError(len, offset, total_)) return fail(error);
      copyMatch(window_.data() + pos_, len, offset + 1);
      pos_ += len;
      total_ += len;
    }
    if (bits_.overrun()) return fail("the compressed data is truncated");
    return true;
  }

  // What is wrong with a match of `len` bytes from `offset` + 1 bytes back
  // after `total` bytes of data, or nullptr.
  const char* matchError(uint32_t len, uint32_t offset, uint64_t total) const {
    if (offset >= dictSize_) return "a position lies outside the dictionary";
    if (offset >= total) return "a position refers to bytes before the start of the data";
    if (len > originalSize_ - total) return "a match runs past the end of the data";
    return nullptr;
  }

  // Copies `len` bytes from `distance` bytes back to `dst`. Steps as wide as
  // the distance allows never read unwritten bytes; the window has spare
  // room for the last step's overshoot.
  static void copyMatch(uint8_t* dst, uint32_t len, uint32_t distance) {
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

  bool flush() {
    if (pos_ > flushed_) {
      if (crcBehind_) crcBehind_->add(window_.data() + flushed_, pos_ - flushed_);
      else crc_ = crc16(crc_, window_.data() + flushed_, pos_ - flushed_);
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
  std::unique_ptr<BackgroundCrc> crcBehind_;  // for long data only
  std::string error_;
  DecodeTable ptTable_{8}, cTable_{12, true}, pTable_{8};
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
