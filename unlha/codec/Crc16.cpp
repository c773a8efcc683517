// CRC-16/ARC, table driven, eight bytes per step (slicing by 8). Long
// buffers are cut into three lanes run side by side, since one lane waits
// on its own table look-ups; the lanes' CRCs are then joined.
#include <array>
#include <bit>
#include <cstring>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {
namespace {

using Tables = std::array<std::array<uint16_t, 256>, 8>;
constexpr uint16_t kPoly = 0xA001;  // x^16 + x^15 + x^2 + 1, bit-reflected

constexpr Tables makeTables() {
  Tables t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ kPoly) : static_cast<uint16_t>(c >> 1);
    t[0][i] = c;
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s)
      t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
  return t;
}

constexpr Tables kTables = makeTables();

// One load of eight bytes (least significant first), then the tables.
inline uint16_t step8(uint16_t crc, const uint8_t* d) {
  const auto& t = kTables;
  uint64_t v;
  std::memcpy(&v, d, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  v ^= crc;
  return t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF] ^
         t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
}

uint16_t crcSerial(uint16_t crc, const uint8_t* data, size_t size) {
  for (; size >= 8; data += 8, size -= 8) crc = step8(crc, data);
  while (size--) crc = static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFF]);
  return crc;
}

// Products of polynomials modulo the CRC's, in its bit-reflected form (the
// top bit is x^0, the lowest x^15).
uint16_t multiplyMod(uint16_t a, uint16_t b) {
  uint16_t product = 0;
  for (uint16_t bit = 0x8000; bit; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? static_cast<uint16_t>((b >> 1) ^ kPoly) : static_cast<uint16_t>(b >> 1);  // b * x
  }
  return product;
}

// x^(8 * bytes) modulo the polynomial: what a CRC is multiplied by when
// `bytes` more bytes follow it.
uint16_t shiftFor(size_t bytes) {
  uint16_t result = 0x8000;                 // 1
  uint16_t square = 0x0080;                 // x^8
  for (; bytes; bytes >>= 1) {
    if (bytes & 1) result = multiplyMod(result, square);
    square = multiplyMod(square, square);
  }
  return result;
}

constexpr size_t kLanes = 3;
constexpr size_t kMinLaned = 3 * 1024;  // below this, joining costs more than it saves

}  // namespace

uint16_t crc16(uint16_t crc, const uint8_t* data, size_t size) {
  if (size < kMinLaned) return crcSerial(crc, data, size);
  const size_t lane = size / kLanes / 8 * 8;
  uint16_t c[kLanes] = {crc};
  for (size_t k = 0; k < lane; k += 8) {
    for (size_t i = 0; i < kLanes; ++i) c[i] = step8(c[i], data + i * lane + k);
  }
  // The CRC of two pieces with a zero start is linear: crc(A then B) is
  // crc(A) * x^(8 |B|) + crc(B).
  const uint16_t shift = shiftFor(lane);
  crc = c[0];
  for (size_t i = 1; i < kLanes; ++i) crc = static_cast<uint16_t>(multiplyMod(crc, shift) ^ c[i]);
  return crcSerial(crc, data + kLanes * lane, size - kLanes * lane);
}

}  // namespace ravolk::unlha
