// Little-endian field access for LZH headers. Callers check bounds first.
#pragma once

#include <cstdint>
#include <string>

namespace ravolk::unlha {

// Joined by value, so p needs no alignment and the host's byte order is irrelevant: bytes 34 12
// give 0x1234.
inline uint16_t getLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getLe32(const uint8_t* p) {
  // Widened before shifting: a top byte of 0x80 or more, left as int, would reach the sign bit.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t getLe64(const uint8_t* p) {
  return uint64_t(getLe32(p)) | (uint64_t(getLe32(p + 4)) << 32);
}

inline void putLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void putLe32(uint8_t* p, uint32_t v) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putLe64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Appending forms for building headers in a byte string.
inline void appendLe16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
inline void appendLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void appendLe64(std::string& out, uint64_t v) {
  // Adds exactly eight bytes, zeros included, so the field width never depends on the value.
  for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace ravolk::unlha
