// Builders for member headers of every level, laid out field by field from
// the format's tables, so the reader is tested against bytes it did not
// write itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "unlha/codec/LhCodec.h"
#include "unlha/format/ByteOrder.h"

namespace ravolk::unlha::test {

// Builds the raw bytes of member headers, with extension chains and check values, for tests to
// join with member data. Each level builder appends its fields in order and gets its chain, where
// it has one, from chain and firstSize. Checksums and CRCs are filled in last, as they depend on
// the finished bytes. Tests may patch a result afterwards, and must then redo any check value that
// is meant to stay valid.
struct Ext {
  uint8_t type;
  std::string payload;
};

// Sums the bytes in [from, to) and keeps the low eight bits: FF and 02 give 0x101, stored as 01.
inline uint8_t checksum(const std::string& h, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i < to; ++i) sum += uint8_t(h[i]);
  return uint8_t(sum);
}

inline uint16_t crcOf(const std::string& bytes) {
  return crc16(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Level 0: H, checksum, method, packed, original, DOS time+date, attribute,
// level 0, name length, name, CRC, optional extended area.
inline std::string level0Header(const std::string& method, uint32_t packed, uint32_t original,
                                uint32_t dosTime, uint8_t attribute, const std::string& name,
                                uint16_t crc, const std::string& extra = "") {
  // Two placeholders for H and the checksum, which are set once the rest is there.
  std::string h(2, '\0');
  h += method;
  appendLe32(h, packed);
  appendLe32(h, original);
  appendLe32(h, dosTime);
  h.push_back(char(attribute));
  h.push_back(0);
  h.push_back(char(name.size()));
  h += name;
  appendLe16(h, crc);
  h += extra;
  // H leaves out itself and the checksum byte. A one-letter name gives 25 bytes in all, so H is
  // 23. It is a single byte, so name and extra area together must stay short.
  h[0] = char(h.size() - 2);
  h[1] = char(checksum(h, 2, h.size()));
  return h;
}

// Appends an extension chain where each header is type|payload|next-size.
inline std::string chain(const std::vector<Ext>& exts, int sizeWidth) {
  std::string out;
  for (size_t i = 0; i < exts.size(); ++i) {
    out.push_back(char(exts[i].type));
    out += exts[i].payload;
    // The size at the end of one extension describes the next: its type byte, its payload and its
    // own size field. With width 2, a CRC extension followed by "a.txt" stores 1 + 5 + 2 = 8 after
    // the CRC, and 0 after the name to end the chain.
    uint32_t next = i + 1 < exts.size() ? uint32_t(exts[i + 1].payload.size() + 1 + sizeWidth) : 0;
    if (sizeWidth == 2) appendLe16(out, uint16_t(next));
    else appendLe32(out, next);
  }
  return out;
}

// The first extension has no predecessor to hold its size, so the base header carries it. 0 means
// that there is no chain.
inline uint32_t firstSize(const std::vector<Ext>& exts, int sizeWidth) {
  return exts.empty() ? 0 : uint32_t(exts[0].payload.size() + 1 + sizeWidth);
}

// Sets ext 0x00's CRC (it must come first in `exts`) over the whole header.
inline void sealHeaderCrc(std::string& header, size_t crcAt) {
  // The CRC is computed with its own field zeroed, so both bytes are cleared first. Member data is
  // not part of it.
  header[crcAt] = 0;
  header[crcAt + 1] = 0;
  putLe16(reinterpret_cast<uint8_t*>(header.data()) + crcAt, crcOf(header));
}

// Level 1. `dataSize` is the packed size; the skip size adds the chain.
inline std::string level1Header(const std::string& method, uint32_t dataSize, uint32_t original,
                                uint32_t dosTime, const std::string& name, uint16_t crc, uint8_t osId,
                                const std::vector<Ext>& exts, bool sealCrc = true) {
  std::string h(2, '\0');
  h += method;
  std::string chainBytes = chain(exts, 2);
  appendLe32(h, uint32_t(dataSize + chainBytes.size()));
  appendLe32(h, original);
  appendLe32(h, dosTime);
  h.push_back(0x20);
  h.push_back(1);
  h.push_back(char(name.size()));
  h += name;
  appendLe16(h, crc);
  h.push_back(char(osId));
  appendLe16(h, uint16_t(firstSize(exts, 2)));
  // H and the checksum cover the base header only, so both are set before the chain is appended.
  size_t baseLength = h.size();
  h[0] = char(baseLength - 2);
  h[1] = char(checksum(h, 2, baseLength));
  h += chainBytes;
  // The chain starts at baseLength with the type byte, which puts the CRC one byte further on.
  if (sealCrc && !exts.empty() && exts[0].type == 0) sealHeaderCrc(h, baseLength + 1);
  return h;
}

inline std::string level2Header(const std::string& method, uint32_t packed, uint32_t original,
                                uint32_t mtime, uint16_t crc, uint8_t osId,
                                const std::vector<Ext>& exts, bool sealCrc = true) {
  std::string h;
  std::string chainBytes = chain(exts, 2);
  // The size covers the whole header: 26 fixed bytes plus the chain. The packed size, unlike level
  // 1's, leaves the chain out.
  appendLe16(h, uint16_t(26 + chainBytes.size()));
  h += method;
  appendLe32(h, packed);
  appendLe32(h, original);
  appendLe32(h, mtime);
  h.push_back(0x20);
  h.push_back(2);
  appendLe16(h, crc);
  h.push_back(char(osId));
  appendLe16(h, uint16_t(firstSize(exts, 2)));
  h += chainBytes;
  // 26 fixed bytes and the type byte come before the CRC.
  if (sealCrc && !exts.empty() && exts[0].type == 0) sealHeaderCrc(h, 27);
  return h;
}

inline std::string level3Header(const std::string& method, uint32_t packed, uint32_t original,
                                uint32_t mtime, uint16_t crc, uint8_t osId,
                                const std::vector<Ext>& exts) {
  std::string h;
  std::string chainBytes = chain(exts, 4);
  // This level opens with the width of its size fields, 4, and keeps its total length further on.
  // The fixed part is 32 bytes, so the CRC sits at 33.
  appendLe16(h, 4);
  h += method;
  appendLe32(h, packed);
  appendLe32(h, original);
  appendLe32(h, mtime);
  h.push_back(0x20);
  h.push_back(3);
  appendLe16(h, crc);
  h.push_back(char(osId));
  appendLe32(h, uint32_t(32 + chainBytes.size()));
  appendLe32(h, firstSize(exts, 4));
  h += chainBytes;
  if (!exts.empty() && exts[0].type == 0) sealHeaderCrc(h, 33);
  return h;
}

// The two zero bytes hold the place that sealHeaderCrc fills.
inline Ext crcExt() { return Ext{0x00, std::string(2, '\0')}; }

}  // namespace ravolk::unlha::test
