// One block of the stream: the three tables built from the block's symbols,
// then its codes. Also gives a block's exact size, for choosing boundaries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unlha/codec/BitWriter.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {

// A literal (symbol < 256) or a match (length symbol, offset = distance - 1).
struct Token {
  uint16_t symbol;
  uint16_t offset;
};

inline Token literalToken(uint8_t byte) { return {byte, 0}; }
inline Token matchToken(int length, uint32_t offset) {
  return {static_cast<uint16_t>(matchSymbol(length)), static_cast<uint16_t>(offset)};
}

// Symbol counts of a run of tokens.
struct BlockStats {
  uint32_t c[kNC] = {};
  uint32_t p[kMaxNP] = {};

  void add(const Token& t) {
    ++c[t.symbol];
    if (t.symbol >= 256) ++p[positionSymbol(t.offset)];
  }
  void add(const Token* tokens, size_t count) {
    for (size_t i = 0; i < count; ++i) add(tokens[i]);
  }
  // this - other, for counts of a part of a run.
  BlockStats minus(const BlockStats& other) const;
};

// The tables of one block and its size in bits.
class BlockPlan {
 public:
  BlockPlan(const LhMethod& method, const Token* tokens, size_t count);
  BlockPlan(const LhMethod& method, const BlockStats& stats, const Token* tokens, size_t count);

  uint64_t bits() const { return bits_; }
  void write(BitWriter& out) const;

 private:
  struct PreSymbol {  // one item of the C-length encoding
    uint8_t symbol;
    uint8_t extraBits;
    uint16_t extra;
  };

  void planPreTree();
  static uint64_t lengthFieldBits(const uint8_t* lengths, int n, bool zeroRunField);
  static void writeLengths(BitWriter& out, const uint8_t* lengths, int n, bool zeroRunField);

  const LhMethod& method_;
  const Token* tokens_;
  size_t count_;
  uint64_t bits_ = 0;

  int cUsed_ = 0, pUsed_ = 0, tUsed_ = 0;
  int cSingle_ = 0, pSingle_ = 0, tSingle_ = 0;  // the symbol of a one-symbol table
  int cN_ = 0, pN_ = 0, tN_ = 0;                 // lengths sent (trailing zeros trimmed)
  uint8_t cLen_[kNC], pLen_[kMaxNP], tLen_[kNT];
  uint16_t cCode_[kNC], pCode_[kMaxNP], tCode_[kNT];
  PreSymbol pre_[kNC];
  int preCount_ = 0;
};

}  // namespace ravolk::unlha::lh
