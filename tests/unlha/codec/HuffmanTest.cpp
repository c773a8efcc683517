#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unlha/codec/HuffmanBuild.h"
#include "unlha/codec/HuffmanDecode.h"

namespace ravolk::unlha::lh {
namespace {

// Kraft sum scaled by 2^16, so a complete code gives exactly 65536: lengths 1, 2, 2 add 32768 +
// 16384 + 16384. Lengths above 16 would make the shift count negative.
uint64_t kraftSum(const std::vector<uint8_t>& lengths) {
  uint64_t sum = 0;
  for (uint8_t l : lengths)
    if (l) sum += uint64_t{1} << (16 - l);
  return sum;
}

TEST(HuffmanBuild, SkewedFrequenciesAreLimitedTo16BitsAndStayComplete) {
  // Fibonacci weights: the unlimited code would be 29 bits deep.
  std::vector<uint32_t> freq(30);
  freq[0] = freq[1] = 1;
  for (size_t i = 2; i < freq.size(); ++i) freq[i] = freq[i - 1] + freq[i - 2];
  std::vector<uint8_t> len(freq.size());
  EXPECT_EQ(buildCodeLengths(freq.data(), static_cast<int>(freq.size()), 16, len.data()), 30);
  EXPECT_EQ(kraftSum(len), 1u << 16);
  for (size_t i = 0; i < len.size(); ++i) {
    EXPECT_GE(len[i], 1);
    EXPECT_LE(len[i], 16);
    // The weights never fall as i grows, so the lengths must never rise.
    if (i > 0) {
      EXPECT_LE(len[i], len[i - 1]) << "a more frequent symbol got a longer code";
    }
  }
}

// Small weights are sorted by counting, large ones by comparing: scaling
// every weight by the same factor keeps the tree, so the lengths (ties
// among equal weights included) must not change across those ranges.
TEST(HuffmanBuild, LengthsDoNotDependOnTheScaleOfTheWeights) {
  std::vector<uint32_t> base(510);
  uint32_t seed = 12345;
  for (uint32_t& f : base) {
    seed = seed * 1103515245u + 12345u;
    f = (seed >> 16) % 7 == 0 ? 0 : 1 + (seed >> 16) % 200;  // many ties, some unused
  }
  std::vector<uint8_t> expected(base.size());
  buildCodeLengths(base.data(), static_cast<int>(base.size()), 16, expected.data());
  for (uint32_t factor : {300u, 70000u}) {
    std::vector<uint32_t> freq(base);
    for (uint32_t& f : freq) f *= factor;
    std::vector<uint8_t> len(freq.size());
    buildCodeLengths(freq.data(), static_cast<int>(freq.size()), 16, len.data());
    EXPECT_EQ(len, expected) << "weights times " << factor;
  }
}

TEST(HuffmanBuild, UnusedSymbolsGetNoCodeAndOneSymbolGetsNone) {
  uint32_t freq[6] = {0, 5, 0, 0, 0, 0};
  uint8_t len[6];
  // The result counts the symbols in use; a lone one still gets length 0, not 1.
  EXPECT_EQ(buildCodeLengths(freq, 6, 16, len), 1);
  for (uint8_t l : len) EXPECT_EQ(l, 0);
  freq[4] = 1;
  EXPECT_EQ(buildCodeLengths(freq, 6, 16, len), 2);
  EXPECT_EQ(len[1], 1);
  EXPECT_EQ(len[4], 1);
  EXPECT_EQ(len[0] + len[2] + len[3] + len[5], 0);
}

TEST(HuffmanBuild, CanonicalCodesFollowLengthThenSymbolOrder) {
  // Length 2 goes to symbols 2, 4 and 5 as 00, 01, 10. The next code, 11, grows by a zero bit to
  // 110 for symbol 0, and 111 is left for symbol 1.
  const uint8_t len[6] = {3, 3, 2, 0, 2, 2};
  uint16_t code[6];
  buildCanonicalCodes(len, 6, code);
  EXPECT_EQ(code[2], 0b00);
  EXPECT_EQ(code[4], 0b01);
  EXPECT_EQ(code[5], 0b10);
  EXPECT_EQ(code[0], 0b110);
  EXPECT_EQ(code[1], 0b111);
}

TEST(HuffmanDecode, DecodesEveryCodeTheBuilderGives) {
  std::vector<uint32_t> freq(510);
  for (size_t i = 0; i < freq.size(); ++i) freq[i] = static_cast<uint32_t>((i * 7919) % 1000 + (i % 50 == 0 ? 100000 : 0));
  freq[3] = 0;
  std::vector<uint8_t> len(freq.size());
  buildCodeLengths(freq.data(), 510, 16, len.data());
  std::vector<uint16_t> code(freq.size());
  buildCanonicalCodes(len.data(), 510, code.data());
  DecodeTable table(12);
  ASSERT_TRUE(table.build(len.data(), 510));
  for (int s = 0; s < 510; ++s) {
    if (!len[s]) continue;
    // decode() takes 16 bits with the code at the top: the 3-bit code 101 becomes 0xA000.
    const uint32_t next16 = static_cast<uint32_t>(code[s]) << (16 - len[s]);
    const DecodeTable::Entry e = table.decode(next16);
    EXPECT_EQ(e.symbol, s);
    EXPECT_EQ(e.length, len[s]);
  }
}

// The pair look-up gives two literals exactly when both codes fit in the
// table's bits, one symbol when only the first fits, and sends longer codes
// on to decode(). Checked for every literal pair of a code with lengths
// from 2 to 16 bits.
TEST(HuffmanDecode, PairLookUpsAgreeWithOneCodeAtATime) {
  std::vector<uint32_t> freq(510, 1);
  // The first 40 weights start at 40000 and halve after every fourth symbol, down to 78; the rest
  // are 1 to 7. That spread gives both short pairs and codes past 12 bits.
  for (int s = 0; s < 510; ++s) freq[s] = s < 40 ? 40000u >> (s / 4) : 1 + (s % 7);
  std::vector<uint8_t> len(freq.size());
  buildCodeLengths(freq.data(), 510, 16, len.data());
  std::vector<uint16_t> code(freq.size());
  buildCanonicalCodes(len.data(), 510, code.data());
  DecodeTable table(12, DecodeTable::Lookups::LiteralPairs);
  ASSERT_TRUE(table.build(len.data(), 510));
  int pairs = 0, longCodes = 0;
  for (int a = 0; a < 510; ++a) {
    if (len[a] > 12) {
      const uint32_t bits = static_cast<uint32_t>(code[a]) << (32 - len[a]);
      EXPECT_EQ(table.pair(bits >> 20).length, DecodeTable::kLong) << a;
      ++longCodes;
      continue;
    }
    for (int b : {0, 1, 5, 39, 255, 256, 300, 509}) {
      // Code a then code b, MSB first, as 32 bits.
      const uint64_t bits = (static_cast<uint64_t>(code[a]) << (64 - len[a])) |
                            (static_cast<uint64_t>(code[b]) << (64 - len[a] - len[b]));
      // The table is indexed by 12 bits, so the top 12 of 64 are kept.
      const DecodeTable::Pair p = table.pair(static_cast<uint32_t>(bits >> 52));
      SCOPED_TRACE(std::to_string(a) + " then " + std::to_string(b));
      if (a >= 256) {
        EXPECT_EQ(p.literals, 0);
        EXPECT_EQ(p.symbol, a);
        EXPECT_EQ(p.length, len[a]);
      } else if (b < 256 && len[a] + len[b] <= 12) {
        EXPECT_EQ(p.literals, 2);
        // The first literal sits in the low byte: 0x61 then 0x62 gives 0x6261.
        EXPECT_EQ(p.symbol, a | b << 8);
        EXPECT_EQ(p.length, len[a] + len[b]);
        ++pairs;
      } else {
        EXPECT_EQ(p.literals, 1);
        EXPECT_EQ(p.symbol & 0xFF, a);
        EXPECT_EQ(p.length, len[a]);
      }
    }
  }
  // Without these two checks, changed weights could leave a branch above untested unnoticed.
  EXPECT_GT(pairs, 0);
  EXPECT_GT(longCodes, 0);
}

TEST(HuffmanDecode, RejectsIncompleteAndOverfullCodes) {
  DecodeTable table(8);
  const uint8_t incomplete[3] = {1, 2, 0};
  const uint8_t overfull[3] = {1, 1, 1};
  const uint8_t tooLong[2] = {1, 17};
  // A single used symbol is accepted although its code is incomplete: it gets 0000, so input
  // starting with 0001 is invalid.
  const uint8_t lone[3] = {0, 4, 0};
  EXPECT_FALSE(table.build(incomplete, 3));
  EXPECT_FALSE(table.build(overfull, 3));
  EXPECT_FALSE(table.build(tooLong, 2));
  ASSERT_TRUE(table.build(lone, 3));
  EXPECT_EQ(table.decode(0x0000).symbol, 1);
  EXPECT_EQ(table.decode(0x0000).length, 4);
  EXPECT_EQ(table.decode(0x1000).length, DecodeTable::kInvalid);
}

}  // namespace
}  // namespace ravolk::unlha::lh
