// What the encoder writes, bit for bit where the form is fixed, and how it
// stops at a size limit or a failing sink.
#include <gtest/gtest.h>

#include <vector>

#include "CodecTestSupport.h"
#include "unlha/codec/BlockWriter.h"
#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha::test {
namespace {

TEST(StreamRules, OneByteUsesTheOneSymbolFormOfEveryTable) {
  // count 1 | PT 00000 00000 | C 0 and 'A' in 9 bits each | P 0 and 0 | no code bits.
  const Encoded lh5 = encode(5, {0x41});
  ASSERT_TRUE(lh5.result.ok);
  // 00000000 00000001 | 00000000 00 | 000000000 001000001 | 0000 0000 | 0000 (pad)
  EXPECT_EQ(lh5.stream, (Bytes{0x00, 0x01, 0x00, 0x00, 0x04, 0x10, 0x00}));
  // -lh7- has 5-bit P fields: 54 bits, still seven bytes.
  const Encoded lh7 = encode(7, {0x41});
  EXPECT_EQ(lh7.stream, (Bytes{0x00, 0x01, 0x00, 0x00, 0x04, 0x10, 0x00}));
}

TEST(StreamRules, TheLimitStopsTheEncoderEarly) {
  const Bytes data = randomBytes(500000, 2);
  VectorSource in(data);
  VectorSink out;
  const EncodeResult r = lhEncode(lhMethod(5), in, out, 100000);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.overLimit);
  EXPECT_LE(out.bytes.size(), 100000u);
  EXPECT_LT(in.taken(), data.size()) << "the encoder read everything before stopping";
}

// Already compressed data is given up on after its first stretch, for every
// parser; data whose start shrinks is encoded whole, as without the option.
TEST(StreamRules, DataThatDoesNotShrinkIsGivenUpOnEarly) {
  const Bytes noise = randomBytes(4u << 20, 3);
  Bytes textThenNoise = sampleText(200000);
  textThenNoise.insert(textThenNoise.end(), noise.begin(), noise.begin() + 300000);
  EncodeOptions giveUp;
  giveUp.giveUpIfNotShrinking = true;
  for (int effort : {1, 4, 7, 9}) {
    SCOPED_TRACE("effort " + std::to_string(effort));
    giveUp.effort = effort;
    VectorSource in(noise);
    VectorSink out;
    const EncodeResult r = lhEncode(lhMethod(7), in, out, giveUp);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.overLimit);
    EXPECT_LT(in.taken(), 1u << 20) << "the encoder read far past the probe";

    const Encoded mixed = encode(7, textThenNoise, giveUp);
    ASSERT_TRUE(mixed.result.ok);
    EXPECT_TRUE(mixed.stream == encodeWithEffort(7, textThenNoise, effort).stream);

    // A small file of noise, shorter than the main probe, is given up on by
    // the first look as well.
    const Encoded smallNoise = encode(5, Bytes(noise.begin(), noise.begin() + 20000), giveUp);
    EXPECT_FALSE(smallNoise.result.ok);
    EXPECT_TRUE(smallNoise.result.overLimit);
  }
  // Without the option the stream is complete, however little it saves.
  const Encoded whole = encode(5, noise);
  ASSERT_TRUE(whole.result.ok);
  EXPECT_TRUE(decode(5, whole.stream, noise.size()).data == noise);
}

TEST(StreamRules, ALimitThatIsMetExactlyIsNotExceeded) {
  const Bytes data = sampleText(100000);
  const Encoded free = encode(6, data);
  const Encoded exact = encode(6, data, free.stream.size());
  EXPECT_TRUE(exact.result.ok);
  EXPECT_EQ(exact.stream, free.stream);
  const Encoded under = encode(6, data, free.stream.size() - 1);
  EXPECT_FALSE(under.result.ok);
  EXPECT_TRUE(under.result.overLimit);
}

TEST(StreamRules, AFailingSinkIsReportedAsAFailureNotALimit) {
  const Bytes data = sampleText(300000);
  VectorSource in(data);
  VectorSink out(1000);
  const EncodeResult r = lhEncode(lhMethod(7), in, out);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.overLimit);

  const Encoded e = encode(7, data);
  VectorSource packed(e.stream);
  VectorSink small(1000);
  const DecodeResult d = lhDecode(lhMethod(7), packed, e.stream.size(), data.size(), small);
  EXPECT_FALSE(d.ok);
  EXPECT_FALSE(d.error.empty());
}

}  // namespace
}  // namespace ravolk::unlha::test

namespace ravolk::unlha::test {
namespace {

// Encodes `data` through a finder that reads `readSize` bytes at a time and
// moves its positions down every `rebaseEvery` bytes: the stream must be the
// one a plain encode gives, and decode back to `data`.
void expectSameStreamThroughFinder(int level, const Bytes& data, size_t readSize, uint64_t rebaseEvery) {
  const LhMethod m = lhMethod(level);
  const lh::ParserTuning tuning = lh::parserTuning(m);
  VectorSource in(data, readSize);
  lh::MatchFinder finder(tuning.finder, m.dictBits, tuning.hashBits, lh::kParserLookahead, in, rebaseEvery);
  VectorSink out;
  const EncodeResult r = lh::encodeStream(m, tuning, finder, out, UINT64_MAX);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(out.bytes == encode(level, data).stream) << level;
  const Decoded d = decode(level, out.bytes, data.size());
  ASSERT_TRUE(d.result.ok) << d.result.error;
  EXPECT_TRUE(d.data == data) << level;
}

// Past 3 GiB the match finder moves its positions down; here it does so
// every few hundred KiB, and the stream must not change.
TEST(StreamRules, MovingPositionsDownLeavesTheStreamUnchanged) {
  Bytes data = sampleText(900000);
  const Bytes bin = sampleBinary(600000);
  data.insert(data.end(), bin.begin(), bin.end());
  for (int level : {5, 7}) expectSameStreamThroughFinder(level, data, 5000, 300000);
}

// A finder keeps its tables from one stream to the next (and moves its
// positions down in between): every stream must come out as from a new one,
// through the finder itself and through a thread's kept tables.
TEST(StreamRules, AFinderReusedForTheNextStreamGivesItsBytesUnchanged) {
  const Bytes streams[] = {sampleText(200000), runsOfOneByte(), sampleBinary(90000), sampleText(5000),
                           randomBytes(70000, 8), runsOfOneByte(), sampleText(400000)};
  for (int level : {5, 7}) {
    for (int effort : {1, 6, 9}) {
      const LhMethod m = lhMethod(level);
      const lh::ParserTuning tuning = lh::parserTuning(m, effort);
      VectorSource first(streams[0]);
      lh::MatchFinder finder(tuning.finder, m.dictBits, tuning.hashBits, lh::kParserLookahead, first, 300000);
      for (size_t k = 0; k < std::size(streams); ++k) {
        VectorSource in(streams[k], 3000);
        if (k > 0) finder.restart(in);
        VectorSink out;
        ASSERT_TRUE(lh::encodeStream(m, tuning, finder, out, UINT64_MAX).ok);
        VectorSource again(streams[k]);
        lh::MatchFinder fresh(tuning.finder, m.dictBits, tuning.hashBits, lh::kParserLookahead, again);
        VectorSink reference;
        ASSERT_TRUE(lh::encodeStream(m, tuning, fresh, reference, UINT64_MAX).ok);
        EXPECT_TRUE(out.bytes == reference.bytes)
            << "level " << level << " effort " << effort << " stream " << k;
        ThreadEncoderTables kept;
        for (int round = 0; round < 2; ++round)
          EXPECT_TRUE(encodeWithEffort(level, streams[k], effort).stream == reference.bytes) << k;
      }
    }
  }
}

// A worker's finder keeps the bytes of the stream before past the end of a
// shorter one. Here they would make the last three bytes a match: they end
// the stream as they began it, where an "s" followed, and an "s" is what
// the stream before left behind them. The random bytes between crowd the
// nearest 3-byte match out of its table.
TEST(StreamRules, BytesLeftByTheStreamBeforeNeverMakeAMatch) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Bytes data = toBytes("abcs");
    const Bytes noise = randomBytes(6000, seed);
    data.insert(data.end(), noise.begin(), noise.end());
    const Bytes end = toBytes("abc");
    data.insert(data.end(), end.begin(), end.end());
    const Bytes before(data.size() + 64, 's');
    for (int level : {5, 7}) {
      for (int effort = kMinEffort; effort <= kMaxEffort; ++effort) {
        const LhMethod m = lhMethod(level);
        const lh::ParserTuning tuning = lh::parserTuning(m, effort);
        VectorSource first(before);
        lh::MatchFinder finder(tuning.finder, m.dictBits, tuning.hashBits, lh::kParserLookahead, first);
        VectorSink ignored;
        ASSERT_TRUE(lh::encodeStream(m, tuning, finder, ignored, UINT64_MAX).ok);
        VectorSource in(data);
        finder.restart(in);
        VectorSink out;
        ASSERT_TRUE(lh::encodeStream(m, tuning, finder, out, UINT64_MAX).ok);
        EXPECT_TRUE(out.bytes == encodeWithEffort(level, data, effort).stream)
            << "seed " << seed << " level " << level << " effort " << effort;
      }
    }
  }
}

// The finders keep the extent of a run of one byte across reads and moves;
// neither may change what they find.
TEST(StreamRules, RunsFoundAcrossReadsAndMovesGiveTheSameStream) {
  const Bytes data = runsOfOneByte();
  for (int level : {5, 6, 7}) expectSameStreamThroughFinder(level, data, 3, 150000);
}

}  // namespace
}  // namespace ravolk::unlha::test

namespace ravolk::unlha::test {
namespace {

TEST(StreamRules, OnlyTheFourMethodsAreAccepted) {
  const Bytes data = sampleText(1000);
  LhMethod odd = lhMethod(7);
  odd.np = 40;  // would overrun the position table
  VectorSource in(data);
  VectorSink out;
  EXPECT_FALSE(lhEncode(odd, in, out).ok);
  EXPECT_TRUE(out.bytes.empty());
  const Encoded e = encode(7, data);
  VectorSource packed(e.stream);
  const DecodeResult d = lhDecode(odd, packed, e.stream.size(), data.size(), out);
  EXPECT_FALSE(d.ok);
  EXPECT_FALSE(d.error.empty());
  for (int level : {4, 5, 6, 7}) {
    EXPECT_TRUE(isLhMethod(lhMethod(level)));
    EXPECT_EQ(lhMethod(level).level, level);
  }
  EXPECT_EQ(lhMethod(3).level, 5);
  EXPECT_EQ(lhMethod(8).level, 5);
}

}  // namespace
}  // namespace ravolk::unlha::test

namespace ravolk::unlha::test {
namespace {

// Literal blocks whose C lengths have zero runs of a chosen size between
// the used symbols: each run form (one or two zeros, 3-18, exactly 19,
// 20 and more) and the pre-tree's zero-run field must read back.
struct RunCase {
  int symbols;  // distinct literals, `gap` apart
  int gap;
};

class CLengthRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(CLengthRuns, ABlockWithTheseGapsReadsBackUnderTheStrictRules) {
  const RunCase c = GetParam();
  Bytes data;
  for (int rep = 0; rep < 40; ++rep)
    for (int k = 0; k < c.symbols; ++k) data.push_back(static_cast<uint8_t>(k * (c.gap + 1)));
  std::vector<lh::Token> tokens;
  for (uint8_t b : data) tokens.push_back(lh::literalToken(b));

  const LhMethod m = lhMethod(5);
  VectorSink out;
  lh::BitWriter bits(out, UINT64_MAX);
  const lh::BlockPlan plan(m, tokens.data(), tokens.size());
  plan.write(bits);
  bits.finish();
  EXPECT_EQ(out.bytes.size(), (plan.bits() + 7) / 8);
  const Decoded d = decode(5, out.bytes, data.size());
  ASSERT_TRUE(d.result.ok) << d.result.error;
  EXPECT_TRUE(d.data == data);
}

INSTANTIATE_TEST_SUITE_P(Gaps, CLengthRuns,
                         ::testing::Values(RunCase{2, 1}, RunCase{2, 2}, RunCase{2, 3}, RunCase{2, 18},
                                           RunCase{2, 19}, RunCase{2, 20}, RunCase{2, 250},
                                           RunCase{16, 15}, RunCase{16, 16}));

}  // namespace
}  // namespace ravolk::unlha::test
