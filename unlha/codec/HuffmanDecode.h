// Table-driven Huffman decoding for the decoder. Codes up to `tableBits`
// long resolve with one look-up; longer ones walk the canonical ranges.
// A table built with pairs also resolves two short literal codes with one
// look-up, which is most of the C codes of text; one built with position
// steps resolves a position code together with its extra bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ravolk::unlha::lh {

class DecodeTable {
 public:
  static constexpr uint8_t kLong = 0xFF;     // the code is longer than the table
  static constexpr uint8_t kInvalid = 0xFE;  // no code starts with these bits
  static constexpr uint16_t kLongStep = 0xFFFF;

  struct Entry {
    uint16_t symbol;
    uint8_t length;
  };

  // One look-up of the pair table: one or two literals (the first in
  // `symbol`'s low byte, the second in its high byte), or a match symbol
  // (literals 0), in `length` bits. A length of kLong: the code is long or
  // undefined, and decode() says which.
  struct Pair {
    uint16_t symbol;
    uint8_t length;
    uint8_t literals;
  };

  // One look-up of the position-step table: the offset is `base` | the
  // `mask` bits that end `bits` bits on (the code and its extra bits). A
  // `mask` of kLongStep: the code is long or undefined, and decode() says
  // which (`bits` is then 0).
  // Eight bytes, so that an index scales with one shift.
  struct PositionStep {
    uint16_t base;
    uint16_t mask;
    uint32_t bits;
  };

  enum class Lookups { Codes, LiteralPairs, PositionSteps };

  explicit DecodeTable(int tableBits, Lookups lookups = Lookups::Codes)
      : bits_(tableBits),
        table_(size_t{1} << tableBits),
        pairs_(lookups == Lookups::LiteralPairs ? size_t{1} << tableBits : 0),
        steps_(lookups == Lookups::PositionSteps ? size_t{1} << tableBits : 0) {}

  // Builds the table from code lengths (0 = unused, at most 16). Rejects
  // lengths that over-fill the code space, and lengths of two or more symbols
  // that leave part of it unused. A lone symbol keeps its length; the other
  // bit patterns then decode as errors.
  bool build(const uint8_t* lengths, int n);
  // The one-symbol form: every use decodes `symbol` and consumes no bits.
  void buildSingle(int symbol);

  int bits() const { return bits_; }

  // Decodes from the next 16 bits of the stream (MSB first). length is
  // kInvalid when no code matches.
  Entry decode(uint32_t next16) const {
    const Entry e = table_[next16 >> (16 - bits_)];
    if (e.length != kLong) return e;
    return decodeLong(next16);
  }
  // The pair look-up for the next bits() bits (tables built with pairs).
  Pair pair(uint32_t nextBits) const { return pairs_[nextBits]; }
  // The tables themselves, for a hot loop to hold in locals: entries()
  // answers the next bits() bits, kLong sending it on to decode().
  const Pair* pairs() const { return pairs_.data(); }
  const Entry* entries() const { return table_.data(); }
  const PositionStep* positionSteps() const { return steps_.data(); }
  // The step of a position symbol decoded on its own (by decode()).
  static PositionStep positionStep(uint32_t symbol, uint32_t codeLength) {
    if (symbol < 2) return PositionStep{static_cast<uint16_t>(symbol), 0, codeLength};
    const uint32_t extra = symbol - 1;
    return PositionStep{static_cast<uint16_t>(1u << extra), static_cast<uint16_t>((1u << extra) - 1),
                        codeLength + extra};
  }

 private:
  Entry decodeLong(uint32_t next16) const;
  void buildPairs();
  void buildSteps();

  int bits_;
  std::vector<Entry> table_;
  std::vector<Pair> pairs_;
  std::vector<PositionStep> steps_;
  uint16_t first_[17] = {};   // first canonical code of each length
  uint16_t count_[17] = {};   // codes of each length
  uint16_t offset_[17] = {};  // index in sorted_ of each length's first symbol
  std::vector<uint16_t> sorted_;
};

}  // namespace ravolk::unlha::lh
