// The old read-only methods: streams from the test encoders decode to the
// original, and damaged ones fail without harm.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "OldMethodEncoders.h"

namespace ravolk::unlha {
namespace {

using test::Bytes;

Bytes mixedSample() {
  Bytes data = test::toBytes(std::string(40, ' ') + "opens with blanks that the ring starts with\n");
  for (int v = 0; v < 256; ++v) data.push_back(uint8_t(v));  // a run lz5's ring holds
  data.insert(data.end(), 20, uint8_t(7));
  Bytes text = test::sampleText(9000), binary = test::sampleBinary(3000), noise = test::randomBytes(700, 5);
  data.insert(data.end(), text.begin(), text.end());
  data.insert(data.end(), binary.begin(), binary.end());
  data.insert(data.end(), noise.begin(), noise.end());
  return data;
}

test::Decoded decodeOld(OldMethod method, const Bytes& stream, uint64_t originalSize) {
  test::VectorSource in(stream, 333);  // in pieces, to cross the reader's refills
  test::VectorSink out;
  test::Decoded d;
  d.result = decodeOldMethod(method, in, stream.size(), originalSize, out);
  d.data = std::move(out.bytes);
  return d;
}

class OldMethods : public ::testing::TestWithParam<OldMethod> {};

TEST_P(OldMethods, DecodeWhatTheEncoderMade) {
  const Bytes data = mixedSample();
  for (bool preferUnwritten : {true, false}) {
    for (bool matches : {true, false}) {
      const Bytes stream = test::encodeOldMethod(GetParam(), data, {matches, preferUnwritten});
      if (matches) {
        EXPECT_LT(stream.size(), data.size() * 3 / 4);
      }
      const test::Decoded d = decodeOld(GetParam(), stream, data.size());
      ASSERT_TRUE(d.result.ok) << d.result.error;
      EXPECT_EQ(d.data, data) << "matches " << matches << ", prefer unwritten " << preferUnwritten;
      EXPECT_EQ(d.result.crc, crc16(0, data.data(), data.size()));
    }
  }
}

TEST_P(OldMethods, TruncatedStreamIsAnError) {
  const Bytes data = mixedSample();
  Bytes stream = test::encodeOldMethod(GetParam(), data);
  stream.resize(stream.size() / 2);
  const test::Decoded d = decodeOld(GetParam(), stream, data.size());
  EXPECT_FALSE(d.result.ok);
  EXPECT_EQ(d.result.error, "the compressed data is truncated");
}

TEST_P(OldMethods, GarbageNeverReadsOutsideTheRing) {
  // Every bit pattern is some stream of literals and matches: it decodes
  // to something (or ends early) and must never crash.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Bytes garbage = test::randomBytes(4000, seed);
    const test::Decoded d = decodeOld(GetParam(), garbage, 20000);
    EXPECT_LE(d.data.size(), 20000u);
  }
}

TEST_P(OldMethods, RefusingSinkIsReported) {
  const Bytes data = test::sampleText(200000);
  const Bytes stream = test::encodeOldMethod(GetParam(), data, {false, true});
  test::VectorSource in(stream);
  test::VectorSink out(1000);
  const DecodeResult r = decodeOldMethod(GetParam(), in, stream.size(), data.size(), out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the decoded data could not be written");
}

INSTANTIATE_TEST_SUITE_P(All, OldMethods,
                         ::testing::Values(OldMethod::Lh1, OldMethod::Lzs, OldMethod::Lz5),
                         [](const auto& info) {
                           return info.param == OldMethod::Lh1 ? "lh1" : info.param == OldMethod::Lzs ? "lzs" : "lz5";
                         });

// Long enough that -lh1-'s tree reaches its frequency limit and is rebuilt
// (every 32768 symbols at the latest), on skewed data that keeps reordering it.
TEST(Lh1, TreeRebuildsKeepEncoderAndDecoderInStep) {
  Bytes data = test::sampleText(60000);
  const Bytes noise = test::randomBytes(30000, 9);
  data.insert(data.end(), noise.begin(), noise.end());
  const Bytes stream = test::encodeOldMethod(OldMethod::Lh1, data, {false, true});
  const test::Decoded d = decodeOld(OldMethod::Lh1, stream, data.size());
  ASSERT_TRUE(d.result.ok) << d.result.error;
  EXPECT_EQ(d.data, data);
}

}  // namespace
}  // namespace ravolk::unlha
