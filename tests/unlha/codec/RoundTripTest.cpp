// Every method encodes and decodes a set of shapes of data, and the streams
// pass the strict reader: complete tables, exact size, zero padding, no
// codes left over, and a last block of at least 64 bits.
#include <gtest/gtest.h>

#include <functional>

#include "CodecTestSupport.h"

namespace ravolk::unlha::test {
namespace {

struct Sample {
  const char* name;
  std::function<Bytes(int dictBits)> make;
};

Bytes repeated(const Bytes& unit, size_t times) {
  Bytes b;
  for (size_t i = 0; i < times; ++i) b.insert(b.end(), unit.begin(), unit.end());
  return b;
}

// A random stretch of `gap` bytes, then its first 300 bytes again, so the
// only match is exactly `gap` bytes back.
Bytes repeatAfter(size_t gap) {
  Bytes b = randomBytes(gap, 5);
  b.insert(b.end(), b.begin(), b.begin() + 300);
  return b;
}

const Sample kSamples[] = {
    {"Empty", [](int) { return Bytes{}; }},
    {"OneByte", [](int) { return Bytes{0x41}; }},
    {"TwoBytes", [](int) { return Bytes{0x00, 0xFF}; }},
    {"RunOfOneByte", [](int) { return Bytes(1000, 'a'); }},
    {"ZerosOf64KiBPlus1", [](int) { return Bytes(65537, 0); }},
    {"Random", [](int) { return randomBytes(100000, 1); }},
    {"Text", [](int) { return sampleText(300000); }},
    {"Binary", [](int) { return sampleBinary(200000); }},
    {"DistanceAtDictionaryLimit", [](int d) { return repeatAfter(size_t{1} << d); }},
    {"DistanceOnePastLimit", [](int d) { return repeatAfter((size_t{1} << d) + 1); }},
    {"Matches256Long", [](int) { return repeated(randomBytes(1000, 9), 60); }},
    {"TwoByteCycle", [](int) { return repeated(toBytes("ab"), 40000); }},
    {"RunsOfOneByte", [](int) { return runsOfOneByte(); }},
};

class RoundTrip : public ::testing::TestWithParam<std::tuple<int, size_t>> {};

// Every effort (0: the method's default) of every method.
TEST_P(RoundTrip, DecodesToTheSameBytesUnderTheStrictRules) {
  const int level = std::get<0>(GetParam());
  const Sample& sample = kSamples[std::get<1>(GetParam())];
  const Bytes data = sample.make(lhMethod(level).dictBits);

  for (int effort = 0; effort <= kMaxEffort; ++effort) {
    SCOPED_TRACE("effort " + std::to_string(effort));
    const Encoded e = encodeWithEffort(level, data, effort);
    ASSERT_TRUE(e.result.ok);
    EXPECT_EQ(e.result.originalSize, data.size());
    EXPECT_EQ(e.result.packedSize, e.stream.size());
    EXPECT_EQ(e.result.crc, crc16(0, data.data(), data.size()));
    if (data.empty()) {
      EXPECT_TRUE(e.stream.empty());
    }

    const Decoded d = decode(level, e.stream, data.size());
    ASSERT_TRUE(d.result.ok) << d.result.error;
    EXPECT_TRUE(d.data == data);
    EXPECT_EQ(d.result.crc, e.result.crc);
    if (d.result.blocks > 1) {
      EXPECT_GE(d.result.lastBlockBits, 64u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllMethods, RoundTrip,
    ::testing::Combine(::testing::Values(4, 5, 6, 7),
                       ::testing::Range<size_t>(0, sizeof kSamples / sizeof *kSamples)),
    [](const auto& info) {
      return "lh" + std::to_string(std::get<0>(info.param)) + "_" + kSamples[std::get<1>(info.param)].name;
    });

TEST(RoundTripShape, RepeatsAtTheDictionaryLimitAreFoundAndOnePastAreNot) {
  for (int level : {4, 5, 6, 7}) {
    const size_t dict = size_t{1} << lhMethod(level).dictBits;
    const size_t atLimit = encode(level, repeatAfter(dict)).stream.size();
    const size_t pastLimit = encode(level, repeatAfter(dict + 1)).stream.size();
    EXPECT_LT(atLimit + 200, pastLimit) << level;
  }
}

TEST(RoundTripShape, LongRepeatsShrinkToAFewBitsPerMatch) {
  const Bytes data = repeated(randomBytes(1000, 9), 60);
  for (int level : {5, 6, 7}) EXPECT_LT(encode(level, data).stream.size(), 1000u + 600u) << level;
}

TEST(RoundTripShape, PiecewiseInputAndOutputGiveTheSameStream) {
  const Bytes data = sampleText(70000);
  for (int level : {5, 7}) {
    // lazy, lazy looking two positions on, price-based over chains, over trees
    for (int effort : {1, 4, 6, 9}) {
      EncodeOptions options;
      options.effort = effort;
      const Encoded whole = encode(level, data, options);
      const Encoded pieces = encode(level, data, options, 7);
      EXPECT_TRUE(whole.stream == pieces.stream) << level << " e" << effort;
      const Decoded d = decode(level, pieces.stream, data.size(), true, 3);
      ASSERT_TRUE(d.result.ok) << d.result.error;
      EXPECT_TRUE(d.data == data);
    }
  }
}

// A mis-wired effort table shows as efforts that change nothing, or as a
// deeper search that does worse than the quickest one.
TEST(RoundTripShape, HigherEffortsSearchHarderOnText) {
  Bytes data = sampleText(400000);
  const Bytes bin = sampleBinary(200000);
  data.insert(data.end(), bin.begin(), bin.end());
  for (int level : {5, 6, 7}) {
    const size_t quickest = encodeWithEffort(level, data, 1).stream.size();
    const size_t lazyDeepest = encodeWithEffort(level, data, 5).stream.size();
    const size_t chainsPriced = encodeWithEffort(level, data, 7).stream.size();
    const size_t smallest = encodeWithEffort(level, data, 9).stream.size();
    EXPECT_LE(lazyDeepest, quickest) << level;
    EXPECT_LT(chainsPriced, lazyDeepest) << level;
    EXPECT_LT(smallest, quickest) << level;
    EXPECT_TRUE(encodeWithEffort(level, data, 0).stream ==
                encodeWithEffort(level, data, defaultEffort(level)).stream) << level;
  }
}

TEST(RoundTripShape, ManyBlocksOfMixedDataEndWithALargeEnoughBlock) {
  Bytes data = sampleText(600000);
  const Bytes bin = sampleBinary(400000);
  const Bytes rnd = randomBytes(300000, 4);
  data.insert(data.end(), bin.begin(), bin.end());
  data.insert(data.end(), rnd.begin(), rnd.end());
  for (int level : {5, 6, 7}) {
    const Encoded e = encode(level, data);
    const Decoded d = decode(level, e.stream, data.size());
    ASSERT_TRUE(d.result.ok) << d.result.error;
    EXPECT_TRUE(d.data == data);
    EXPECT_GT(d.result.blocks, 2u);
    EXPECT_GE(d.result.lastBlockBits, 64u);
  }
}

// Long data has its CRC taken on a helper thread; it must be the same as
// one taken in one go, and the same whether the stream comes whole or in
// small pieces (which takes the careful path for every code).
TEST(RoundTripShape, LongDataKeepsItsCrcAndBytesOnBothDecodingPaths) {
  Bytes data = sampleText(3u << 20);
  const Bytes rnd = randomBytes(2u << 20, 9);
  data.insert(data.end(), rnd.begin(), rnd.end());
  const uint16_t crc = crc16(0, data.data(), data.size());
  const Encoded e = encode(7, data);
  for (size_t piece : {SIZE_MAX, size_t{5}}) {
    const Decoded d = decode(7, e.stream, data.size(), true, piece);
    ASSERT_TRUE(d.result.ok) << d.result.error;
    EXPECT_EQ(d.result.crc, crc) << piece;
    EXPECT_TRUE(d.data == data) << piece;
  }
}

// A long run is all 256-byte matches one byte back: codes of zero bits, so
// a last block of them alone would be 52 bits.
TEST(RoundTripShape, ALongRunDoesNotEndInATinyBlock) {
  const Bytes data(20u << 20, 0);
  const Encoded e = encode(5, data);
  const Decoded d = decode(5, e.stream, data.size());
  ASSERT_TRUE(d.result.ok) << d.result.error;
  EXPECT_TRUE(d.data == data);
  EXPECT_GE(d.result.blocks, 2u);
  EXPECT_GE(d.result.lastBlockBits, 64u);
}

}  // namespace
}  // namespace ravolk::unlha::test
