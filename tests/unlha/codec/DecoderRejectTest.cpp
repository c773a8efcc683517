// Hand-made streams that break one rule each. The decoder must say no (and
// never crash); the near-identical valid stream beside some of them shows
// that the rule, not the builder, is what fails.
#include <gtest/gtest.h>

#include <string>

#include "CodecTestSupport.h"

namespace ravolk::unlha::test {
namespace {

// "0101 1" -> bytes, MSB first, zero padded. Spaces are for reading.
Bytes bits(const std::string& s) {
  Bytes b;
  int n = 0;
  for (char c : s) {
    if (c == ' ') continue;
    // A new zero byte starts every eight bits, which also supplies the padding: "0101 1" becomes
    // 0x58.
    if (n % 8 == 0) b.push_back(0);
    if (c == '1') b.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return b;
}

std::string field(unsigned value, int width) {
  std::string s;
  // Writes the highest bit first and drops bits beyond the width: field(5, 4) gives "0101 ".
  for (int i = width - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
  return s + " ";
}

// Pre-tree with symbols 0..7 at 3 bits each: a length k is symbol k + 2.
const std::string kPreTree8 = field(8, 5) + "011 011 011 00 011 011 011 011 011 ";
// A count of 0 means one symbol follows and its code takes no bits. The length table goes unused
// when the C and P tables are given in the same short form.
const std::string kNoPreTree = field(0, 5) + field(0, 5);
std::string singleC(int sym) { return field(0, 9) + field(sym, 9); }
std::string singleP(int sym, int pbit = 4) { return field(0, pbit) + field(sym, pbit); }

// C lengths 1 for 'a' (97) and for the length-3 match (256); P table one
// symbol 0. Codes: 'a' = 0, match = 1.
const std::string kTablesAandMatch = kPreTree8 + field(257, 9) +
                                     "010 " + field(97 - 20, 9) + "011 " +  // 97 zeros, length 1
                                     "010 " + field(158 - 20, 9) + "011 " +  // 158 zeros, length 1
                                     singleP(0);

// originalSize is the length the decoder is told to produce, so the same stream can be valid with
// one value and broken with another.
struct RejectCase {
  const char* name;
  std::string stream;
  uint64_t originalSize;
};

// IncompleteCTable has lengths 1 and 2, filling 3/4 of the code space; OverfullCTable has three of
// length 1, filling 3/2. MatchPastTheEnd yields 1 + 3 = 4 bytes where 3 are allowed. These strings
// are built at start-up from the constants above, so the definitions must keep that order.
const RejectCase kRejects[] = {
    {"BlockOfNoCodes", field(0, 16) + kNoPreTree + singleC('a') + singleP(0), 1},
    {"PreTreeCountPast19", field(1, 16) + field(20, 5), 1},
    {"CodeLengthOf17", field(1, 16) + field(1, 5) + "111 1111111111 0", 1},
    {"IncompleteCTable", field(1, 16) + kPreTree8 + field(2, 9) + "011 100 " + singleP(0), 1},
    {"OverfullCTable", field(1, 16) + kPreTree8 + field(3, 9) + "011 011 011 " + singleP(0), 1},
    {"ZeroRunPastTheTable", field(1, 16) + kPreTree8 + field(3, 9) + "001 0101 " + singleP(0), 1},
    {"OneSymbolCOutOfRange", field(1, 16) + kNoPreTree + singleC(510) + singleP(0), 1},
    {"PCountPastNP", field(1, 16) + kNoPreTree + singleC('a') + field(15, 4), 1},
    {"OneSymbolPOutOfRange", field(1, 16) + kNoPreTree + singleC('a') + singleP(15), 1},
    {"ReferenceBeforeTheStart", field(1, 16) + kNoPreTree + singleC(256) + singleP(0), 3},
    {"MatchPastTheEnd", field(2, 16) + kTablesAandMatch + "0 1", 3},
    {"TruncatedInTheTables", field(2, 16) + kPreTree8 + field(257, 9), 4},
    {"NoBlockAfterTheFirst", field(1, 16) + kNoPreTree + singleC('a') + singleP(0), 2},
    {"TrailingByte", field(1, 16) + kNoPreTree + singleC('a') + singleP(0) + "0000 00000000", 1},
};

// The parameter is an index into kRejects, which lets the name generator below look up the case
// name.
class Reject : public ::testing::TestWithParam<size_t> {};

TEST_P(Reject, TheDecoderReportsAnError) {
  const RejectCase& c = kRejects[GetParam()];
  // These errors must be refused by the lenient reader too, not just by the strict one.
  for (bool strict : {true, false}) {
    const Decoded d = decode(5, bits(c.stream), c.originalSize, strict);
    EXPECT_FALSE(d.result.ok) << c.name;
    EXPECT_FALSE(d.result.error.empty());
    // Some output may come before the error is found, but never more than was announced.
    EXPECT_LE(d.data.size(), c.originalSize);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, Reject, ::testing::Range<size_t>(0, sizeof kRejects / sizeof *kRejects),
                         [](const auto& info) { return std::string(kRejects[info.param].name); });

TEST(RejectControls, TheValidNeighboursDecode) {
  const Decoded one = decode(5, bits(field(1, 16) + kNoPreTree + singleC('a') + singleP(0)), 1);
  ASSERT_TRUE(one.result.ok) << one.result.error;
  EXPECT_TRUE(one.data == toBytes("a"));
  // Code 0 writes 'a', and code 1 copies three bytes from one byte back, giving four. Only the
  // size differs from MatchPastTheEnd.
  const Decoded run = decode(5, bits(field(2, 16) + kTablesAandMatch + "0 1"), 4);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_TRUE(run.data == toBytes("aaaa"));
}

TEST(RejectPadding, NonZeroPaddingFailsOnlyTheStrictReader) {
  // 52 bits: four bits of padding.
  Bytes s = bits(field(1, 16) + kNoPreTree + singleC('a') + singleP(0));
  // The stream's 52 bits end in the middle of the seventh byte, so its low four bits are padding
  // and this sets the last of them.
  s.back() |= 0x01;
  EXPECT_FALSE(decode(5, s, 1, true).result.ok);
  EXPECT_TRUE(decode(5, s, 1, false).result.ok);
}

TEST(RejectLeftOverCodes, ALastBlockWithCodesToSpareFailsTheStrictReader) {
  // Three codes announced, two needed; the codes take no bits.
  const Bytes s = bits(field(3, 16) + kNoPreTree + singleC('a') + singleP(0));
  EXPECT_FALSE(decode(5, s, 2, true).result.ok);
  // The lenient reader stops once both bytes are out and ignores the third code.
  const Decoded lenient = decode(5, s, 2, false);
  ASSERT_TRUE(lenient.result.ok) << lenient.result.error;
  EXPECT_TRUE(lenient.data == toBytes("aa"));
}

TEST(RejectDamage, EveryTruncationAndManyBitFlipsOfARealStreamAreHandled) {
  const Bytes data = sampleText(20000);
  for (int level : {5, 7}) {
    const Encoded e = encode(level, data);
    // The step grows with the position: every cut up to 16 is tried, while at 160 the next one is
    // 11 further on. The full length is never reached, so each cut really loses data.
    for (size_t cut = 0; cut < e.stream.size(); cut += 1 + cut / 16) {
      const Bytes part(e.stream.begin(), e.stream.begin() + cut);
      const Decoded d = decode(level, part, data.size(), false);
      EXPECT_FALSE(d.result.ok) << cut;
    }
    uint32_t seed = 1;
    for (int k = 0; k < 300; ++k) {
      Bytes bad = e.stream;
      // The unsigned product wraps around, giving the same sequence of flips on every run.
      seed = seed * 1103515245 + 12345;
      bad[(seed >> 8) % bad.size()] ^= static_cast<uint8_t>(1u << ((seed >> 4) % 8));
      const Decoded d = decode(level, bad, data.size(), false);
      EXPECT_LE(d.data.size(), data.size());
      // A flipped bit can still leave a valid stream that decodes to other bytes, so success is
      // held to the length alone and not to the content.
      if (d.result.ok) {
        EXPECT_EQ(d.data.size(), data.size());
      }
    }
  }
}

}  // namespace
}  // namespace ravolk::unlha::test
