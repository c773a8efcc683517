// Sources, sinks and sample data for the codec tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::test {

using Bytes = std::vector<uint8_t>;

// Hands out `data` in pieces of at most `piece` bytes; with `anywhere`,
// also at any offset.
class VectorSource : public ByteSource {
 public:
  explicit VectorSource(const Bytes& data, size_t piece = SIZE_MAX, bool anywhere = false)
      : data_(data), piece_(piece), anywhere_(anywhere) {}
  size_t read(uint8_t* buf, size_t size) override;
  int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) const override;
  size_t taken() const { return pos_; }

 private:
  const Bytes& data_;
  size_t piece_;
  bool anywhere_;
  size_t pos_ = 0;
};

// Collects what is written; refuses writes after `failAfter` bytes. With
// `anyThread`, it lets the decoder write from a helper thread.
class VectorSink : public ByteSink {
 public:
  explicit VectorSink(size_t failAfter = SIZE_MAX, bool anyThread = false)
      : failAfter_(failAfter), anyThread_(anyThread) {}
  bool write(const uint8_t* data, size_t size) override;
  bool writableFromAnyThread() const override { return anyThread_; }
  Bytes bytes;

 private:
  size_t failAfter_;
  bool anyThread_;
};

struct Encoded {
  EncodeResult result;
  Bytes stream;
};
Encoded encode(int level, const Bytes& data, uint64_t limit = UINT64_MAX, size_t piece = SIZE_MAX);
Encoded encode(int level, const Bytes& data, const EncodeOptions& options, size_t piece = SIZE_MAX);
Encoded encodeWithEffort(int level, const Bytes& data, int effort);

struct Decoded {
  DecodeResult result;
  Bytes data;
};
// Decodes with the strict reader rules unless told otherwise.
Decoded decode(int level, const Bytes& stream, uint64_t originalSize, bool strict = true,
               size_t piece = SIZE_MAX);
// Decodes into a sink that refuses writes after `failAfter` bytes, and that
// the decoder may write from a helper thread when `anyThread` is set.
Decoded decodeInto(int level, const Bytes& stream, uint64_t originalSize, bool anyThread,
                   size_t failAfter = SIZE_MAX, size_t piece = SIZE_MAX);
// The same from a source that can also be read at any offset.
Decoded decodeFromAnywhere(int level, const Bytes& stream, uint64_t originalSize, size_t failAfter = SIZE_MAX);
// Expects two decodings of one stream to give the same result, error, CRC
// and bytes (`what` names the case).
void expectSameDecoding(const Decoded& one, const Decoded& two, const std::string& what);

// Sample data.
Bytes randomBytes(size_t n, uint32_t seed);
Bytes sampleText(size_t n);          // English-like text with repeats
Bytes sampleBinary(size_t n);        // structured records, like object code
Bytes toBytes(const std::string& s);
// Runs of one byte of many lengths (around 256 and 512, and longer than a
// read), between random bytes, some continuing the byte of the run before.
Bytes runsOfOneByte();

}  // namespace ravolk::unlha::test
