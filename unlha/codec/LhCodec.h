// The -lh5-, -lh6- and -lh7- codec: LZ77 with static Huffman blocks.
//
// One implementation for the three methods, parameterised by the dictionary
// size. Both directions stream: memory stays bounded whatever the size of
// the data. The format layer (headers, CRC of members, the choice of -lh0-)
// lives in unlha/format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ravolk::unlha {

// Pull-style input: returns the number of bytes placed in buf (0 at the end).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t read(uint8_t* buf, size_t size) = 0;
  // Passes over the next `size` bytes; false when the source ends first.
  virtual bool skip(uint64_t size);
  // For a source that can: reads bytes `offset`.. of the stream (where the
  // first read() started) from any thread, without moving read(). Returns
  // the bytes read, fewer at the end, or -1 (also: this source cannot).
  virtual int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) const;
};

// Push-style output. Returns false when the bytes could not be taken (the
// codec then stops and reports the failure).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const uint8_t* data, size_t size) = 0;
  // True when write() may be called from a helper thread while the caller
  // waits in the codec: the sink touches nothing the caller's thread owns.
  virtual bool writableFromAnyThread() const { return false; }
};

struct LhMethod {
  int level;     // 4, 5, 6 or 7
  int dictBits;  // 12, 13, 15, 16
  int np;        // number of position symbols: 13, 14, 16, 17
  int pbit;      // bits of the P table's count: 4, 4, 5, 5
};
// Level 4 (-lh4-: the -lh5- stream with a 4 KiB window, found in old
// archives), 5, 6 or 7; anything else gives level 5.
LhMethod lhMethod(int level);
// True for the four methods lhMethod gives.
bool isLhMethod(const LhMethod& method);

struct EncodeResult {
  bool ok = false;          // false: a read or write failed, or the limit was hit
  bool overLimit = false;   // the compressed stream would exceed `limit`
  uint64_t originalSize = 0;
  uint64_t packedSize = 0;
  uint16_t crc = 0;         // CRC-16 of the original bytes
};

// How hard the encoder looks for matches: 1 is the quickest, 9 the
// price-based optimal parse. The bytes depend on the effort, never on
// anything else (threads, timing, the pieces the source reads in).
constexpr int kMinEffort = 1;
constexpr int kMaxEffort = 9;
// The effort used when none is asked for, per method level.
int defaultEffort(int level);

struct EncodeOptions {
  int effort = 0;  // kMinEffort..kMaxEffort; 0 (or out of range): the method's default
  // When the compressed size would exceed `limit`, the encoder stops early
  // with overLimit set (the caller then stores the member as -lh0-).
  uint64_t limit = UINT64_MAX;
  // Also stop early with overLimit set when the start of the data does not
  // shrink (already compressed data), for a caller that stores it instead.
  bool giveUpIfNotShrinking = false;
};

// Compresses everything `in` yields into `out`. After an early stop, what
// was written is not a valid stream. The stream of an empty input is empty.
// `method` must be one that lhMethod gives, or nothing is done and ok is
// false.
EncodeResult lhEncode(const LhMethod& method, ByteSource& in, ByteSink& out,
                      const EncodeOptions& options);
inline EncodeResult lhEncode(const LhMethod& method, ByteSource& in, ByteSink& out,
                             uint64_t limit = UINT64_MAX) {
  EncodeOptions options;
  options.limit = limit;
  return lhEncode(method, in, out, options);
}

// While one lives on a thread, lhEncode there keeps its tables in it (the
// match finder and the token buffer) from one stream to the next: many small
// members then cost no allocation and no clearing. Worker threads hold one
// for their whole life; the bytes are the same with or without.
class ThreadEncoderTables {
 public:
  ThreadEncoderTables();
  ~ThreadEncoderTables();
  ThreadEncoderTables(const ThreadEncoderTables&) = delete;
  ThreadEncoderTables& operator=(const ThreadEncoderTables&) = delete;

  struct Tables;

 private:
  std::unique_ptr<Tables> tables_;
  Tables* previous_;
};

struct DecodeResult {
  bool ok = false;
  std::string error;  // what was wrong with the stream, when !ok
  uint16_t crc = 0;   // CRC-16 of the bytes written
  uint32_t blocks = 0;          // blocks read
  uint64_t lastBlockBits = 0;   // size of the last block read, padding included
  uint32_t helperChunks = 0;    // chunks of the stream whose codes helpers read
};

// Decodes exactly `packedSize` bytes of `in` into `originalSize` bytes.
// Never trusts the stream: bad tables, references before the start and
// overruns are errors, not crashes. A whole byte left after the stream is an
// error. `strict` also demands what the strictest readers demand: zero
// padding bits and no codes left in the last block. On an error, the bytes
// decoded before it may already be in `out`.
DecodeResult lhDecode(const LhMethod& method, ByteSource& in, uint64_t packedSize,
                      uint64_t originalSize, ByteSink& out, bool strict = false);

// CRC-16/ARC (polynomial 0xA001 reflected, initial 0).
uint16_t crc16(uint16_t crc, const uint8_t* data, size_t size);

}  // namespace ravolk::unlha
