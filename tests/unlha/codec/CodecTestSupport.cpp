#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace ravolk::unlha::test {

// With 12 bytes of data and a piece of 5, large requests return 5, 5, 2 and then 0, which marks
// the end.
size_t VectorSource::read(uint8_t* buf, size_t size) {
  const size_t n = std::min({size, piece_, data_.size() - pos_});
  if (n == 0) return 0;
  std::memcpy(buf, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

int64_t VectorSource::readAt(uint64_t offset, uint8_t* buf, size_t size) const {
  if (!anywhere_) return -1;
  if (offset >= data_.size()) return 0;
  const size_t n = std::min<size_t>(size, data_.size() - offset);
  std::memcpy(buf, data_.data() + offset, n);
  return static_cast<int64_t>(n);
}

bool VectorSink::write(const uint8_t* data, size_t size) {
  // A write is taken whole or not at all. Reaching the limit exactly is allowed, and a refused
  // piece leaves `bytes` as it was.
  if (bytes.size() + size > failAfter_) return false;
  bytes.insert(bytes.end(), data, data + size);
  return true;
}

Encoded encode(int level, const Bytes& data, uint64_t limit, size_t piece) {
  EncodeOptions options;
  options.limit = limit;
  return encode(level, data, options, piece);
}

Encoded encode(int level, const Bytes& data, const EncodeOptions& options, size_t piece) {
  VectorSource in(data, piece);
  VectorSink out;
  Encoded e;
  e.result = lhEncode(lhMethod(level), in, out, options);
  e.stream = std::move(out.bytes);
  return e;
}

Encoded encodeWithEffort(int level, const Bytes& data, int effort) {
  EncodeOptions options;
  options.effort = effort;
  return encode(level, data, options);
}

Decoded decode(int level, const Bytes& stream, uint64_t originalSize, bool strict, size_t piece) {
  VectorSource in(stream, piece);
  VectorSink out;
  Decoded d;
  // The full vector length is given as the packed size, so extra bytes at the end count as part of
  // the stream.
  d.result = lhDecode(lhMethod(level), in, stream.size(), originalSize, out, strict);
  d.data = std::move(out.bytes);
  return d;
}

Decoded decodeInto(int level, const Bytes& stream, uint64_t originalSize, bool anyThread,
                   size_t failAfter, size_t piece) {
  VectorSource in(stream, piece);
  VectorSink out(failAfter, anyThread);
  Decoded d;
  // The result is filled in even when the sink refuses, so `data` then holds just what was
  // accepted before.
  d.result = lhDecode(lhMethod(level), in, stream.size(), originalSize, out, true);
  d.data = std::move(out.bytes);
  return d;
}

Decoded decodeFromAnywhere(int level, const Bytes& stream, uint64_t originalSize, size_t failAfter) {
  VectorSource in(stream, SIZE_MAX, true);
  VectorSink out(failAfter, true);
  Decoded d;
  d.result = lhDecode(lhMethod(level), in, stream.size(), originalSize, out, true);
  d.data = std::move(out.bytes);
  return d;
}

void expectSameDecoding(const Decoded& one, const Decoded& two, const std::string& what) {
  EXPECT_EQ(one.result.ok, two.result.ok) << what;
  EXPECT_EQ(one.result.error, two.result.error) << what;
  EXPECT_EQ(one.result.crc, two.result.crc) << what;
  EXPECT_TRUE(one.data == two.data) << what << ": " << one.data.size() << " / " << two.data.size();
}

Bytes randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

Bytes sampleText(size_t n) {
  static const char* words[] = {"the ", "archive ", "of ", "folders ", "and ", "files ",
                                "is ", "written ", "with ", "one ", "block ", "per ",
                                "table, ", "while ", "a ", "reader ", "checks ", "every ",
                                "code.\n", "Huffman ", "window ", "match ", "length "};
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < n) s += words[rng() % (sizeof words / sizeof *words)];
  // The last word usually overshoots, so the text is cut to exactly n bytes, possibly inside a
  // word.
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

Bytes sampleBinary(size_t n) {
  std::mt19937 rng(11);
  Bytes b;
  // A record takes 6 or 7 bytes, so the loop overshoots n by at most 6 and the reserve is enough.
  b.reserve(n + 16);
  uint32_t addr = 0x400000;
  while (b.size() < n) {
    const uint8_t op = static_cast<uint8_t>(0x40 + rng() % 24);
    b.push_back(op);
    b.push_back(static_cast<uint8_t>(rng() % 8));
    // The address grows by 0 to 252 in steps of 4 and is stored low byte first, so its upper bytes
    // repeat from record to record.
    addr += (rng() % 64) * 4;
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(addr >> (8 * k)));
    if (rng() % 5 == 0) b.push_back(static_cast<uint8_t>(rng()));
  }
  b.resize(n);
  return b;
}

Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes runsOfOneByte() {
  const size_t lengths[] = {1, 2, 3, 4, 5, 254, 255, 256, 257, 258, 300, 511, 512, 513, 4096, 140000, 70000};
  const Bytes noise = randomBytes(64, 3);
  Bytes b;
  uint8_t value = 0;
  for (size_t i = 0; i < sizeof lengths / sizeof *lengths; ++i) {
    b.insert(b.end(), lengths[i], value);
    // After every other run the same byte comes back past a single other one.
    if (i % 2 == 0) {
      b.push_back(static_cast<uint8_t>(value + 1));
    } else {
      // The index doubles as the number of noise bytes; it stays below 17, well within the 64
      // available.
      b.insert(b.end(), noise.begin(), noise.begin() + static_cast<long>(i));
      // The value changes only after odd rounds, so runs come in pairs: 1 and 2 bytes of 0x00,
      // then 3 and 4 of 0x35.
      value = static_cast<uint8_t>(value + 0x35);
    }
  }
  return b;
}

}  // namespace ravolk::unlha::test
