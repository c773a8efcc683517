// Long data decodes on two paths: into the window on the caller's thread,
// or, when the sink may be written from any thread, with the window applied
// on a helper. Both must give the same bytes, CRC and errors, whatever the
// damage, and a sink's refusal must win over damage found after it.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"

namespace ravolk::unlha::test {
namespace {

// Long enough for the helper thread: text, then random bytes (long codes,
// far matches), then a run (matches one byte back), then binary records.
Bytes longSample() {
  Bytes data = sampleText(3u << 20);
  for (const Bytes& part : {randomBytes(1u << 20, 3), Bytes(300000, 'z'), sampleBinary(1u << 20)})
    data.insert(data.end(), part.begin(), part.end());
  return data;
}

class DecodePaths : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { data_ = new Bytes(longSample()); }
  static void TearDownTestSuite() { delete data_; }
  static const Bytes& data() { return *data_; }
  static Bytes* data_;
};
Bytes* DecodePaths::data_ = nullptr;

TEST_P(DecodePaths, GiveTheSameBytesCrcAndBlocks) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  // Whole, and in pieces of 5 bytes (which takes the careful path for
  // every code).
  for (size_t piece : {SIZE_MAX, size_t{5}}) {
    const Decoded here = decodeInto(level, e.stream, data().size(), false, SIZE_MAX, piece);
    const Decoded helper = decodeInto(level, e.stream, data().size(), true, SIZE_MAX, piece);
    ASSERT_TRUE(helper.result.ok) << helper.result.error;
    EXPECT_TRUE(helper.data == data()) << piece;
    EXPECT_EQ(helper.result.crc, e.result.crc) << piece;
    EXPECT_EQ(helper.result.blocks, here.result.blocks) << piece;
    EXPECT_EQ(helper.result.lastBlockBits, here.result.lastBlockBits) << piece;
    expectSameDecoding(here, helper, "piece " + std::to_string(piece));
  }
}

TEST_P(DecodePaths, ReportDamageAlike) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  // Cuts, and flipped bits, through the whole stream; then the stream's
  // size said one too large (a missing code at the very end).
  for (int k = 1; k <= 8; ++k) {
    const size_t at = e.stream.size() * k / 9;
    const Bytes cut(e.stream.begin(), e.stream.begin() + static_cast<long>(at));
    expectSameDecoding(decodeInto(level, cut, data().size(), false),
                       decodeInto(level, cut, data().size(), true), "cut at " + std::to_string(at));
    for (int bit : {0, 5}) {
      Bytes bad = e.stream;
      bad[at] ^= static_cast<uint8_t>(1u << bit);
      const Decoded here = decodeInto(level, bad, data().size(), false);
      const Decoded helper = decodeInto(level, bad, data().size(), true);
      expectSameDecoding(here, helper, "flip at " + std::to_string(at));
      EXPECT_LE(helper.data.size(), data().size());
    }
  }
  const Decoded here = decodeInto(level, e.stream, data().size() + 1, false);
  EXPECT_FALSE(here.result.ok);
  expectSameDecoding(here, decodeInto(level, e.stream, data().size() + 1, true), "one byte more");
}

TEST_P(DecodePaths, ReportARefusingSinkBeforeLaterDamage) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  // A cut whose damage is found soon after the first megabyte is written,
  // while the helper may still be writing it.
  const size_t failAfter = 1u << 20;
  Bytes cut;
  for (size_t at = e.stream.size() / 64; at < e.stream.size(); at += e.stream.size() / 64) {
    cut.assign(e.stream.begin(), e.stream.begin() + static_cast<long>(at));
    const Decoded d = decodeInto(level, cut, data().size(), false);
    if (d.data.size() > failAfter) break;
  }
  for (const Bytes* stream : {static_cast<const Bytes*>(&e.stream), static_cast<const Bytes*>(&cut)}) {
    for (size_t limit : {size_t{0}, failAfter}) {
      const Decoded here = decodeInto(level, *stream, data().size(), false, limit);
      const Decoded helper = decodeInto(level, *stream, data().size(), true, limit);
      EXPECT_EQ(helper.result.error, "the decoded data could not be written");
      expectSameDecoding(here, helper, "refused after " + std::to_string(limit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllMethods, DecodePaths, ::testing::Values(4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "lh" + std::to_string(i.param); });

}  // namespace
}  // namespace ravolk::unlha::test
