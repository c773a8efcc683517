// CRC-16/ARC, table driven, sixteen bytes per step (slicing by 16).
#include <array>
#include <cstring>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {
namespace {

using Tables = std::array<std::array<uint16_t, 256>, 16>;

// Row 0 is the CRC of a single byte, lowest bit first. Each further row pushes the one before
// through another zero byte, so t[s][i] is byte i followed by s zeros.
constexpr Tables makeTables() {
  Tables t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    t[0][i] = c;
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int s = 1; s < 16; ++s)
      t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
  return t;
}

constexpr Tables kTables = makeTables();

}  // namespace

uint16_t crc16(uint16_t crc, const uint8_t* data, size_t size) {
  const auto& t = kTables;
  while (size >= 16) {
    // The running CRC is 16 bits wide and so touches just the first two bytes. Byte 0 has fifteen
    // more after it in the step and uses row 15, the last byte row 0; XOR joins them because the
    // CRC is linear.
    const unsigned b0 = data[0] ^ (crc & 0xFF), b1 = data[1] ^ (crc >> 8);
    crc = t[15][b0] ^ t[14][b1] ^ t[13][data[2]] ^ t[12][data[3]] ^ t[11][data[4]] ^
          t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^ t[7][data[8]] ^ t[6][data[9]] ^
          t[5][data[10]] ^ t[4][data[11]] ^ t[3][data[12]] ^ t[2][data[13]] ^ t[1][data[14]] ^
          t[0][data[15]];
    data += 16;
    size -= 16;
  }
  while (size--) crc = static_cast<uint16_t>((crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF]);
  return crc;
}

}  // namespace ravolk::unlha
