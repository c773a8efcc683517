// A long stream that can be read at any offset has its codes read in
// chunks on helpers, each from the first bit that starts a block. What
// comes out must be what reading it from the start gives: the same bytes,
// CRC and blocks, and the same error for any damage.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "unlha/codec/BitWriter.h"
#include "unlha/codec/BlockStart.h"

namespace ravolk::unlha::test {
namespace {

// Packs to a dozen megabytes or so, several chunks: pieces of random bytes
// (long codes, blocks of many bytes) between pieces of text and of binary
// records (matches reaching into the piece before).
Bytes chunkedSample() {
  Bytes data;
  for (uint32_t i = 0; i < 10; ++i) {
    const Bytes random = randomBytes(1u << 20, 100 + i);
    const Bytes other = i % 2 ? sampleBinary(700000) : sampleText(900000);
    data.insert(data.end(), random.begin(), random.end());
    data.insert(data.end(), other.begin(), other.end());
  }
  return data;
}

// As expectSameDecoding, and the same blocks read.
void expectSameReading(const Decoded& chunked, const Decoded& whole, const std::string& what) {
  expectSameDecoding(chunked, whole, what);
  EXPECT_EQ(chunked.result.blocks, whole.result.blocks) << what;
}

class ChunkedDecode : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { data_ = new Bytes(chunkedSample()); }
  static void TearDownTestSuite() { delete data_; }
  static const Bytes& data() { return *data_; }
  static Bytes* data_;
};
Bytes* ChunkedDecode::data_ = nullptr;

TEST_P(ChunkedDecode, GivesWhatReadingFromTheStartGives) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  const Decoded chunked = decodeFromAnywhere(level, e.stream, data().size());
  const Decoded whole = decodeInto(level, e.stream, data().size(), true);
  ASSERT_TRUE(chunked.result.ok) << chunked.result.error;
  EXPECT_GT(chunked.result.helperChunks, 0u);
  EXPECT_EQ(whole.result.helperChunks, 0u);
  EXPECT_TRUE(chunked.data == data());
  EXPECT_EQ(chunked.result.crc, e.result.crc);
  EXPECT_EQ(chunked.result.lastBlockBits, whole.result.lastBlockBits);
  expectSameReading(chunked, whole, "clean");
}

TEST_P(ChunkedDecode, ReportsDamageAsReadingFromTheStartDoes) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  // Flipped bits all through the stream, in the stretches read here and
  // in those read by helpers; a cut; one byte of data too many or too few.
  for (int k = 1; k <= 12; ++k) {
    const size_t at = e.stream.size() * k / 13;
    Bytes bad = e.stream;
    bad[at] ^= static_cast<uint8_t>(k % 2 ? 0x02 : 0x40);
    expectSameReading(decodeFromAnywhere(level, bad, data().size()), decodeInto(level, bad, data().size(), true),
                       "flip at " + std::to_string(at));
  }
  const Bytes cut(e.stream.begin(), e.stream.end() - 100);
  expectSameReading(decodeFromAnywhere(level, cut, data().size()), decodeInto(level, cut, data().size(), true),
                     "cut");
  for (uint64_t size : {data().size() + 1, data().size() - 1})
    expectSameReading(decodeFromAnywhere(level, e.stream, size), decodeInto(level, e.stream, size, true),
                       "size " + std::to_string(size));
}

TEST_P(ChunkedDecode, ReportsARefusingSinkAsReadingFromTheStartDoes) {
  const int level = GetParam();
  const Encoded e = encode(level, data());
  ASSERT_TRUE(e.result.ok);
  for (size_t limit : {size_t{0}, size_t{5} << 20, data().size() - 10}) {
    const Decoded chunked = decodeFromAnywhere(level, e.stream, data().size(), limit);
    EXPECT_EQ(chunked.result.error, "the decoded data could not be written");
    EXPECT_EQ(chunked.result.ok, decodeInto(level, e.stream, data().size(), true, limit).result.ok);
  }
}

// The bits given, MSB first, padded with zeros.
Bytes bitsOf(std::initializer_list<std::pair<uint32_t, int>> fields) {
  VectorSink sink;
  lh::BitWriter bits(sink, UINT64_MAX);
  for (const auto& [value, width] : fields) bits.put(value, width);
  bits.put(0, 32);
  bits.finish();
  return sink.bytes;
}

bool startsBlock(std::initializer_list<std::pair<uint32_t, int>> fields, uint64_t bit = 0) {
  const Bytes bytes = bitsOf(fields);
  return lh::mayStartBlock(bytes.data(), bytes.size(), bit);
}

TEST(BlockStart, TakesEveryStreamsFirstBlockAndNoHeaderThatCannotBeRead) {
  for (int level : {5, 7}) {
    for (const Bytes& data : {sampleText(200000), randomBytes(100000, 5), runsOfOneByte()}) {
      const Encoded e = encode(level, data);
      ASSERT_TRUE(e.result.ok);
      EXPECT_TRUE(lh::mayStartBlock(e.stream.data(), e.stream.size(), 0)) << level;
    }
  }
  // Count, pre-tree count, then 3-bit lengths (a 2-bit run of zeros after the third).
  EXPECT_TRUE(startsBlock({{1, 16}, {2, 5}, {1, 3}, {1, 3}}));
  EXPECT_FALSE(startsBlock({{0, 16}, {2, 5}, {1, 3}, {1, 3}}));  // no codes
  EXPECT_FALSE(startsBlock({{1, 16}, {20, 5}}));  // more than 19 lengths
  EXPECT_FALSE(startsBlock({{1, 16}, {3, 5}, {1, 3}, {1, 3}, {1, 3}, {0, 2}}));
  EXPECT_FALSE(startsBlock({{1, 16}, {3, 5}, {2, 3}, {2, 3}, {2, 3}, {0, 2}}));
  // At a bit offset: a pre-tree of two 1-bit codes, a zero length ("0")
  // and a length of 1 ("1"), then C lengths that fill the space or over-fill it.
  const auto withCLengths = [](uint32_t n) {
    return startsBlock({{0, 3}, {1, 16}, {4, 5}, {1, 3}, {0, 3}, {0, 3}, {0, 2}, {1, 3}, {n, 9}, {0b111, 3}}, 3);
  };
  EXPECT_TRUE(withCLengths(2));
  EXPECT_FALSE(withCLengths(3));
}

INSTANTIATE_TEST_SUITE_P(AllMethods, ChunkedDecode, ::testing::Values(4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "lh" + std::to_string(i.param); });

}  // namespace
}  // namespace ravolk::unlha::test
