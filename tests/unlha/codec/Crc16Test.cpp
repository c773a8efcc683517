/*
 * Compares the library's crc16 with a known check value and with a slow bit-by-bit version, both
 * in one call and continued across two.
 */
#include <gtest/gtest.h>

#include "CodecTestSupport.h"

namespace ravolk::unlha::test {
namespace {

uint16_t bitwiseCrc(const Bytes& b) {
  uint16_t crc = 0;
  for (uint8_t x : b) {
    crc ^= x;
    // The low bit leaves first, so the polynomial is used in its reflected form, 0xA001.
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

TEST(Crc16, CheckValue) {
  const Bytes b = toBytes("123456789");
  EXPECT_EQ(crc16(0, b.data(), b.size()), 0xBB3D);
  EXPECT_EQ(crc16(0, nullptr, 0), 0);
}

TEST(Crc16, PiecesAndEveryLengthAgreeWithTheBitwiseForm) {
  const Bytes data = randomBytes(1000, 3);
  for (size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 999u, 1000u}) {
    const Bytes part(data.begin(), data.begin() + n);
    EXPECT_EQ(crc16(0, part.data(), n), bitwiseCrc(part)) << n;
    // For n = 1 the first piece is empty; for 17 the pieces are 5 and 12 bytes.
    const size_t cut = n / 3;
    EXPECT_EQ(crc16(crc16(0, part.data(), cut), part.data() + cut, n - cut), bitwiseCrc(part)) << n;
  }
}

}  // namespace
}  // namespace ravolk::unlha::test
