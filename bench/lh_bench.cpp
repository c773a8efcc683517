// Measures the codec: compressed size and single-thread speed of a file,
// or streams a file through the encoder (for peak-memory measurements).
//
//   lh_bench speed LEVEL FILE [EFFORT] [store]
//                                    size, encode and decode MB/s, checked;
//                                    with "store", data that does not shrink
//                                    is given up on and stored, as the
//                                    archiver does (size and time include it)
//   lh_bench stream LEVEL FILE [EFFORT]
//                                    encode from disk into a counting sink
//   lh_bench encode LEVEL IN OUT [EFFORT]
//                                    write the raw compressed stream
//   lh_bench decode LEVEL IN SIZE OUT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "unlha/codec/LhCodec.h"

using namespace ravolk::unlha;

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(FILE* f) : f_(f) {}
  size_t read(uint8_t* buf, size_t size) override { return std::fread(buf, 1, size, f_); }

 private:
  FILE* f_;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(FILE* f) : f_(f) {}
  bool write(const uint8_t* data, size_t size) override { return std::fwrite(data, 1, size, f_) == size; }

 private:
  FILE* f_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& d) : d_(d) {}
  size_t read(uint8_t* buf, size_t size) override {
    const size_t n = std::min(size, d_.size() - pos_);
    if (n == 0) return 0;
    std::memcpy(buf, d_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::vector<uint8_t>& d_;
  size_t pos_ = 0;
};

class MemorySink : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// Compares what is written with the original as it comes, so that timing
// the decoder measures no allocation or copying of its output. Like the
// archiver's sinks, it lets the decoder write from a helper thread, so long
// data is timed as the archiver decodes it.
class ComparingSink : public ByteSink {
 public:
  explicit ComparingSink(const std::vector<uint8_t>& expected) : expected_(expected) {}
  bool writableFromAnyThread() const override { return true; }
  bool write(const uint8_t* data, size_t size) override {
    if (size > expected_.size() - pos_ || std::memcmp(data, expected_.data() + pos_, size) != 0) same = false;
    pos_ += size < expected_.size() - pos_ ? size : expected_.size() - pos_;
    return true;
  }
  bool complete() const { return same && pos_ == expected_.size(); }
  bool same = true;

 private:
  const std::vector<uint8_t>& expected_;
  size_t pos_ = 0;
};

class CountingSink : public ByteSink {
 public:
  bool write(const uint8_t*, size_t size) override {
    count += size;
    return true;
  }
  uint64_t count = 0;
};

FILE* openOrDie(const char* path, const char* mode) {
  FILE* f = std::fopen(path, mode);
  if (!f) {
    std::perror(path);
    std::exit(2);
  }
  return f;
}

std::vector<uint8_t> readFile(const char* path) {
  FILE* f = openOrDie(path, "rb");
  std::vector<uint8_t> d;
  uint8_t buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  std::fclose(f);
  return d;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int speed(int level, const char* path, int effort, bool store) {
  const std::vector<uint8_t> data = readFile(path);
  const LhMethod m = lhMethod(level);
  EncodeOptions options;
  options.effort = effort;
  options.giveUpIfNotShrinking = store;
  if (store) options.limit = data.size() - 1;
  MemorySink packed;
  EncodeResult e;
  // Repeat small inputs so that the timing is not noise.
  const int rounds = data.size() < (8u << 20) ? 3 : 1;
  double encodeTime = 1e30, decodeTime = 1e30;
  for (int r = 0; r < rounds; ++r) {
    packed.bytes.clear();
    MemorySource in(data);
    const auto t0 = std::chrono::steady_clock::now();
    e = lhEncode(m, in, packed, options);
    if (store && e.overLimit) {
      // What the archiver then does: read the data again, with its CRC.
      packed.bytes.clear();
      e.crc = crc16(0, data.data(), data.size());
      packed.write(data.data(), data.size());
      e.packedSize = data.size();
    }
    encodeTime = std::min(encodeTime, seconds(t0));
  }
  if (store && e.overLimit) {
    std::printf("%d %zu %llu %.2f stored\n", level, data.size(),
                static_cast<unsigned long long>(e.packedSize), data.size() / 1e6 / encodeTime);
    return 0;
  }
  if (!e.ok) {
    std::fprintf(stderr, "encoding failed\n");
    return 1;
  }
  // Decoding is quick: the best of several rounds whatever the size, as the
  // machine may be busy.
  for (int r = 0; r < rounds + 2; ++r) {
    MemorySource in(packed.bytes);
    ComparingSink out(data);
    const auto t0 = std::chrono::steady_clock::now();
    const DecodeResult d = lhDecode(m, in, packed.bytes.size(), data.size(), out, true);
    decodeTime = std::min(decodeTime, seconds(t0));
    if (!d.ok || !out.complete() || d.crc != e.crc) {
      std::fprintf(stderr, "round trip failed: %s\n", d.error.c_str());
      return 1;
    }
  }
  const double mb = static_cast<double>(data.size()) / 1e6;
  std::printf("%d %zu %llu %.2f %.2f\n", level, data.size(),
              static_cast<unsigned long long>(e.packedSize), mb / encodeTime, mb / decodeTime);
  return 0;
}

int stream(int level, const char* path, int effort) {
  FILE* f = openOrDie(path, "rb");
  FileSource in(f);
  CountingSink out;
  EncodeOptions options;
  options.effort = effort;
  const auto t0 = std::chrono::steady_clock::now();
  const EncodeResult e = lhEncode(lhMethod(level), in, out, options);
  const double t = seconds(t0);
  std::fclose(f);
  std::printf("%d %llu %llu %.2f\n", level, static_cast<unsigned long long>(e.originalSize),
              static_cast<unsigned long long>(e.packedSize), static_cast<double>(e.originalSize) / 1e6 / t);
  return e.ok ? 0 : 1;
}

int encodeFile(int level, const char* inPath, const char* outPath, int effort) {
  FILE* fi = openOrDie(inPath, "rb");
  FILE* fo = openOrDie(outPath, "wb");
  FileSource in(fi);
  FileSink out(fo);
  EncodeOptions options;
  options.effort = effort;
  const EncodeResult e = lhEncode(lhMethod(level), in, out, options);
  std::fclose(fi);
  if (std::fclose(fo) != 0 || !e.ok) return 1;
  std::printf("%llu %llu %04x\n", static_cast<unsigned long long>(e.originalSize),
              static_cast<unsigned long long>(e.packedSize), e.crc);
  return 0;
}

int decodeFile(int level, const char* inPath, uint64_t size, const char* outPath) {
  FILE* fi = openOrDie(inPath, "rb");
  std::fseek(fi, 0, SEEK_END);
  const uint64_t packed = static_cast<uint64_t>(std::ftell(fi));
  std::fseek(fi, 0, SEEK_SET);
  FILE* fo = openOrDie(outPath, "wb");
  FileSource in(fi);
  FileSink out(fo);
  const DecodeResult d = lhDecode(lhMethod(level), in, packed, size, out, true);
  std::fclose(fi);
  if (std::fclose(fo) != 0 || !d.ok) {
    std::fprintf(stderr, "%s\n", d.error.c_str());
    return 1;
  }
  std::printf("%04x\n", d.crc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "speed") == 0)
    return speed(std::atoi(argv[2]), argv[3], argc >= 5 ? std::atoi(argv[4]) : 0,
                 argc >= 6 && std::strcmp(argv[5], "store") == 0);
  if (argc >= 4 && std::strcmp(argv[1], "stream") == 0)
    return stream(std::atoi(argv[2]), argv[3], argc >= 5 ? std::atoi(argv[4]) : 0);
  if (argc >= 5 && std::strcmp(argv[1], "encode") == 0)
    return encodeFile(std::atoi(argv[2]), argv[3], argv[4], argc >= 6 ? std::atoi(argv[5]) : 0);
  if (argc >= 6 && std::strcmp(argv[1], "decode") == 0)
    return decodeFile(std::atoi(argv[2]), argv[3], std::strtoull(argv[4], nullptr, 10), argv[5]);
  std::fprintf(stderr,
               "usage: lh_bench speed LEVEL FILE [EFFORT] [store]\n"
               "       lh_bench stream LEVEL FILE [EFFORT]\n"
               "       lh_bench encode LEVEL IN OUT [EFFORT]\n"
               "       lh_bench decode LEVEL IN SIZE OUT\n");
  return 2;
}
