// -lzs- and -lz5- (LArc), and the choice among the old methods.
#include "unlha/codec/OldMethods.h"

#include <cstring>

#include "unlha/codec/BitReader.h"
#include "unlha/codec/RingWindow.h"

namespace ravolk::unlha {

// In Lh1Decoder.cpp.
DecodeResult decodeLh1(lh::BitReader& bits, old::RingWindow& window);

namespace old {

void fillLz5Ring(uint8_t* ring) {
  size_t at = 0;
  for (int value = 0; value < 256; ++value) {
    std::memset(ring + at, value, 13);
    at += 13;
  }
  for (int value = 0; value < 256; ++value) ring[at++] = uint8_t(value);
  for (int value = 255; value >= 0; --value) ring[at++] = uint8_t(value);
  std::memset(ring + at, 0, 128);
  at += 128;
  std::memset(ring + at, ' ', 110);
  at += 110;
  std::memset(ring + at, 0, kLz5Ring - at);  // where writing starts
}

}  // namespace old

namespace {

// A flag bit per item: 1 a literal byte, 0 an 11-bit position and a 4-bit
// length.
DecodeResult decodeLzs(lh::BitReader& bits, old::RingWindow& window) {
  DecodeResult r;
  while (!window.done() && !bits.overrun()) {
    if (bits.read(1)) {
      window.put(uint8_t(bits.read(8)));
    } else {
      const size_t from = bits.read(11);
      window.copy(from, bits.read(4) + old::kLzsMinMatch);
    }
  }
  r.ok = true;
  return r;
}

// A flag byte per eight items, lowest bit first: 1 a literal byte, 0 two
// bytes holding a 12-bit position and a 4-bit length.
DecodeResult decodeLz5(lh::BitReader& bits, old::RingWindow& window) {
  DecodeResult r;
  while (!window.done() && !bits.overrun()) {
    const uint32_t flags = bits.read(8);
    for (int item = 0; item < 8 && !window.done() && !bits.overrun(); ++item) {
      if (flags & (1u << item)) {
        window.put(uint8_t(bits.read(8)));
      } else {
        const uint32_t low = bits.read(8);
        const uint32_t high = bits.read(8);
        window.copy(low | ((high & 0xF0) << 4), (high & 0x0F) + old::kLz5MinMatch);
      }
    }
  }
  r.ok = true;
  return r;
}

}  // namespace

DecodeResult decodeOldMethod(OldMethod method, ByteSource& in, uint64_t packedSize,
                             uint64_t originalSize, ByteSink& out) {
  const bool lzs = method == OldMethod::Lzs, lz5 = method == OldMethod::Lz5;
  const size_t ringSize = lzs ? old::kLzsRing : lz5 ? old::kLz5Ring : old::kLh1Ring;
  const size_t start = lzs ? old::kLzsStart : lz5 ? old::kLz5Start : old::kLh1Start;
  old::RingWindow window(ringSize, start, ' ', out, originalSize);
  if (lz5) old::fillLz5Ring(window.ring());

  lh::BitReader bits(in, packedSize);
  DecodeResult r = method == OldMethod::Lh1 ? decodeLh1(bits, window)
                   : lzs                    ? decodeLzs(bits, window)
                                            : decodeLz5(bits, window);
  if (r.ok && bits.overrun()) r = DecodeResult{false, "the compressed data is truncated"};
  if (!window.flush() && r.ok) r = DecodeResult{false, "the decoded data could not be written"};
  r.crc = window.crc();
  return r;
}

}  // namespace ravolk::unlha
