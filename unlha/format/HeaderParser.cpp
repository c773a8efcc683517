#include "unlha/format/HeaderParser.h"

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/Utf8.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/format/ByteOrder.h"
#include "unlha/format/TimeConvert.h"
#include "unlha/format/Utf16Names.h"

namespace ravolk::unlha {

namespace {

constexpr size_t kMaxHeaderSize = 1u << 20;  // level 1 and 3 chains; lhasa uses the same cap
constexpr size_t kLevel2FixedSize = 26;
constexpr size_t kLevel3FixedSize = 32;
constexpr uint16_t kUnixTypeMask = 0170000;
constexpr uint16_t kUnixSymlink = 0120000;

std::string offsetText(uint64_t offset) { return std::to_string(offset); }

FormatError corrupt(uint64_t offset, const std::string& what) {
  return makeError(ErrorKind::Corrupt, "damaged header at offset " + offsetText(offset) + ": " + what);
}

// Reads exactly `size` bytes at `offset` and appends them to `out`.
FormatError readInto(ArchiveInput& input, uint64_t offset, size_t size, std::string& out,
                     uint64_t headerOffset) {
  size_t start = out.size();
  out.resize(start + size);
  int64_t got = input.readAt(offset, reinterpret_cast<uint8_t*>(out.data() + start), size);
  if (got < 0) return makeError(ErrorKind::Io, "cannot read the archive");
  if (size_t(got) != size) return corrupt(headerOffset, "the header is truncated");
  return {};
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The fuzz build accepts any checksum and header CRC, so that mutated
// headers reach the code behind those checks.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool kCheckHeaderSums = false;
#else
constexpr bool kCheckHeaderSums = true;
#endif

bool checksumMatches(const std::string& header, size_t headerLength) {
  if (!kCheckHeaderSums) return true;
  unsigned sum = 0;
  for (size_t i = 2; i < headerLength; ++i) sum += uint8_t(header[i]);
  return uint8_t(sum) == uint8_t(header[1]);
}

// What the extended headers said.
struct Extensions {
  bool hasName = false;
  std::string name;
  std::string dir;
  std::optional<uint16_t> attribute;
  std::optional<uint16_t> unixMode;
  std::optional<int64_t> unixTime;  // ext 0x54
  std::optional<int64_t> fileTime;  // ext 0x41, last write
  std::optional<uint64_t> packed64, original64;
  std::optional<size_t> crcField;   // offset of ext 0x00's CRC in the header
  std::optional<uint32_t> codePage; // ext 0x46: the names' code page
  std::optional<std::string> utf16Name, utf16Dir;  // ext 0x44 / 0x45
  uint64_t totalSize = 0;           // sum of the extension sizes
};

// Walks the chain that starts at header[pos] with the given first size. The
// chain must lie within header[0, end).
FormatError parseExtensions(const std::string& header, size_t pos, uint64_t firstSize,
                            size_t end, int sizeWidth, uint64_t headerOffset, Extensions& ext) {
  uint64_t size = firstSize;
  while (size != 0) {
    if (size < uint64_t(1 + sizeWidth)) return corrupt(headerOffset, "an extended header is too short");
    if (pos > end || size > end - pos) return corrupt(headerOffset, "an extended header runs past the header");
    const uint8_t* p = bytes(header) + pos;
    size_t payloadSize = size_t(size) - 1 - size_t(sizeWidth);
    const uint8_t* payload = p + 1;
    switch (p[0]) {
      case 0x00:
        if (payloadSize >= 2) ext.crcField = pos + 1;
        break;
      case 0x01:
        ext.hasName = true;
        ext.name.assign(reinterpret_cast<const char*>(payload), payloadSize);
        break;
      case 0x02:
        ext.dir.assign(reinterpret_cast<const char*>(payload), payloadSize);
        break;
      case 0x40:
        if (payloadSize >= 2) ext.attribute = getLe16(payload);
        break;
      case 0x41:
        if (payloadSize >= 24) ext.fileTime = fileTimeToUnix(getLe64(payload + 8));
        break;
      case 0x42:
        if (payloadSize >= 16) {
          ext.packed64 = getLe64(payload);
          ext.original64 = getLe64(payload + 8);
        }
        break;
      case 0x44:
        ext.utf16Name.emplace(reinterpret_cast<const char*>(payload), payloadSize);
        break;
      case 0x45:
        ext.utf16Dir.emplace(reinterpret_cast<const char*>(payload), payloadSize);
        break;
      case 0x46:
        if (payloadSize >= 4) ext.codePage = getLe32(payload);
        break;
      case 0x50:
        if (payloadSize >= 2) ext.unixMode = getLe16(payload);
        break;
      case 0x54:
        if (payloadSize >= 4) ext.unixTime = int64_t(getLe32(payload));
        break;
      default:
        break;  // comments, owners, OS/2 blocks: not needed
    }
    ext.totalSize += size;
    const uint8_t* next = p + size - sizeWidth;
    pos += size_t(size);
    size = sizeWidth == 2 ? getLe16(next) : getLe32(next);
  }
  return {};
}

FormatError checkHeaderCrc(std::string header, const Extensions& ext, uint64_t headerOffset) {
  if (!ext.crcField || !kCheckHeaderSums) return {};
  size_t at = *ext.crcField;
  uint16_t stored = getLe16(bytes(header) + at);
  header[at] = 0;
  header[at + 1] = 0;
  if (crc16(0, bytes(header), header.size()) != stored) return corrupt(headerOffset, "header CRC mismatch");
  return {};
}

// Lossy form of a name that is neither CP932 nor UTF-8: ASCII is kept.
std::string lossyName(const std::string& raw) {
  std::string out;
  for (unsigned char c : raw) {
    if (c < 0x80) out.push_back(char(c));
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

// The member's exact name from the UTF-16 headers, where present: each part
// 0x44/0x45 does not hold comes from its CP932 header. False (and the
// CP932 name stays) when a UTF-16 header or a missing part is not readable.
bool decodeExactPath(const Extensions& ext, const std::string& baseName, Member& member) {
  if (!ext.utf16Name && !ext.utf16Dir) return false;
  auto part = [](const std::optional<std::string>& utf16, std::string cp932) {
    if (utf16) return utf16PayloadText(*utf16);
    std::replace(cp932.begin(), cp932.end(), '\xFF', '/');  // never a CP932 byte
    return platform::cp932ToUtf8(cp932);
  };
  const std::optional<std::string> dir = part(ext.utf16Dir, ext.dir);
  const std::optional<std::string> name = part(ext.utf16Name, ext.hasName ? ext.name : baseName);
  if (!dir || !name) return false;
  decodeMemberPath(*dir, *name, member, true);
  return member.pathDecoded;
}

}  // namespace

void decodeMemberPath(const std::string& dir, const std::string& name, Member& member,
                      bool namesAreUtf8) {
  std::string raw = dir;
  if (!raw.empty() && !name.empty()) {
    char last = raw.back();
    if (last != '\xFF' && last != '/' && last != '\\') raw.push_back('\xFF');
  }
  raw += name;
  // 0xFF never occurs in CP932 text; '/' cannot be a second byte.
  std::replace(raw.begin(), raw.end(), '\xFF', '/');
  std::string text;
  member.pathDecoded = true;
  // CP932 is the format's convention; UTF-8 when the header says so, or
  // when the bytes are not CP932 (archives from some Unix tools).
  std::optional<std::string> converted;
  if (namesAreUtf8 && platform::isValidUtf8(raw)) {
    text = raw;
  } else if ((converted = platform::cp932ToUtf8(raw))) {
    text = std::move(*converted);
  } else if (platform::isValidUtf8(raw)) {
    text = raw;
  } else {
    text = lossyName(raw);
    member.pathDecoded = false;
  }
  // After decoding, a backslash is a real one (not the second byte of 表).
  std::replace(text.begin(), text.end(), '\\', '/');
  while (!text.empty() && text.back() == '/') text.pop_back();
  member.path = std::move(text);
}

HeaderStart peekHeaderStart(ArchiveInput& input, uint64_t offset, FormatError* error) {
  uint8_t b[22];
  int64_t got = input.readAt(offset, b, sizeof b);
  if (got < 0) {
    if (error) *error = makeError(ErrorKind::Io, "cannot read the archive");
    return HeaderStart::End;
  }
  if (got == 0) return HeaderStart::End;
  // A cut-off header still counts as one when its method id is there, so
  // that it is reported as truncated.
  bool looksLikeHeader =
      got >= 7 && methodFromId(std::string_view(reinterpret_cast<const char*>(b + 2), 5));
  if (b[0] == 0) {
    return looksLikeHeader && got >= 21 && b[20] == 2 ? HeaderStart::Header : HeaderStart::End;
  }
  return looksLikeHeader ? HeaderStart::Header : HeaderStart::NotHeader;
}

FormatError parseHeaderAt(ArchiveInput& input, uint64_t offset, Member& member, std::string* raw) {
  std::string header;
  const uint64_t inputSize = input.size();
  if (offset >= inputSize || inputSize - offset < 22) return corrupt(offset, "the header is truncated");
  if (auto e = readInto(input, offset, 22, header, offset)) return e;

  member = Member{};
  member.headerOffset = offset;
  member.methodIdText = header.substr(2, 5);
  auto method = methodFromId(member.methodIdText);
  if (!method) return corrupt(offset, "no method id");
  member.method = *method;
  member.headerLevel = uint8_t(header[20]);
  const uint8_t* h = nullptr;

  Extensions ext;
  std::string baseName;
  uint64_t dataSizeField = 0;  // packed size, or the level-1 skip size
  switch (member.headerLevel) {
    case 0:
    case 1: {
      size_t baseLength = size_t(uint8_t(header[0])) + 2;
      size_t minimum = member.headerLevel == 0 ? 24 : 27;
      if (baseLength < minimum) return corrupt(offset, "the header size is too small");
      if (auto e = readInto(input, offset + 22, baseLength - 22, header, offset)) return e;
      if (!checksumMatches(header, baseLength)) return corrupt(offset, "header checksum mismatch");
      h = bytes(header);
      size_t n = h[21];
      size_t tail = member.headerLevel == 0 ? 2 : 5;  // CRC (+ OS id, next size)
      if (22 + n + tail > baseLength) return corrupt(offset, "the name runs past the header");
      baseName = header.substr(22, n);
      member.crc = getLe16(h + 22 + n);
      dataSizeField = getLe32(h + 7);
      member.originalSize = getLe32(h + 11);
      member.mtime = dosTimeToUnix(getLe32(h + 15));
      if (member.headerLevel == 0) {
        member.dosAttribute = h[19];
        size_t extra = baseLength - (24 + n);
        const uint8_t* x = h + 24 + n;
        // LHa for UNIX's extended area: 'U', version, mtime, mode, uid, gid.
        if (extra >= 8 && x[0] == 'U') {
          member.osId = 'U';
          member.mtime = int64_t(getLe32(x + 2));
          member.unixMode = getLe16(x + 6);
        }
        member.headerSize = baseLength;
        member.packedSize = dataSizeField;
        break;
      }
      member.osId = h[24 + n];
      // The chain follows the base header; read it one extension at a time.
      uint64_t next = getLe16(h + baseLength - 2);
      size_t chainStart = baseLength;
      while (next != 0) {
        if (next < 3) return corrupt(offset, "an extended header is too short");
        if (header.size() + next > kMaxHeaderSize) return corrupt(offset, "the header is too large");
        size_t at = header.size();
        if (auto e = readInto(input, offset + at, size_t(next), header, offset)) return e;
        next = getLe16(bytes(header) + header.size() - 2);
      }
      if (auto e = parseExtensions(header, chainStart, getLe16(bytes(header) + baseLength - 2),
                                   header.size(), 2, offset, ext))
        return e;
      if (ext.totalSize > dataSizeField) return corrupt(offset, "the skip size is smaller than the header");
      member.headerSize = header.size();
      member.packedSize = dataSizeField - ext.totalSize;
      if (ext.unixTime) member.mtime = *ext.unixTime;
      else if (ext.fileTime) member.mtime = *ext.fileTime;
      break;
    }
    case 2:
    case 3: {
      h = bytes(header);
      size_t fixed = member.headerLevel == 2 ? kLevel2FixedSize : kLevel3FixedSize;
      uint64_t total;
      if (member.headerLevel == 2) {
        total = getLe16(h);
      } else {
        if (getLe16(h) != 4) return corrupt(offset, "level-3 word size is not 4");
        if (auto e = readInto(input, offset + 22, fixed - 22, header, offset)) return e;
        total = getLe32(bytes(header) + 24);
        if (total > kMaxHeaderSize) return corrupt(offset, "the header is too large");
      }
      if (total < fixed) return corrupt(offset, "the header size is too small");
      if (inputSize - offset < total) return corrupt(offset, "the header is truncated");
      if (auto e = readInto(input, offset + header.size(), size_t(total) - header.size(), header, offset))
        return e;
      h = bytes(header);
      dataSizeField = getLe32(h + 7);
      member.originalSize = getLe32(h + 11);
      member.mtime = int64_t(getLe32(h + 15));
      member.crc = getLe16(h + 21);
      member.osId = h[23];
      uint64_t first = member.headerLevel == 2 ? getLe16(h + 24) : getLe32(h + 28);
      if (auto e = parseExtensions(header, fixed, first, header.size(),
                                   member.headerLevel == 2 ? 2 : 4, offset, ext))
        return e;
      member.headerSize = header.size();
      member.packedSize = ext.packed64 ? *ext.packed64 : dataSizeField;
      if (ext.original64) member.originalSize = *ext.original64;
      break;
    }
    default:
      return makeError(ErrorKind::Unsupported,
                       "header level " + std::to_string(member.headerLevel) + " at offset " +
                           offsetText(offset) + " is not supported");
  }

  if (auto e = checkHeaderCrc(header, ext, offset)) return e;

  if (ext.unixMode) member.unixMode = ext.unixMode;
  if (member.headerLevel > 0) {
    member.dosAttribute = ext.attribute ? *ext.attribute
                          : member.method == Method::Directory ? kDosDirectory
                                                               : kDosArchive;
  }
  if (!decodeExactPath(ext, baseName, member))
    decodeMemberPath(ext.dir, ext.hasName ? ext.name : baseName, member, ext.codePage == 65001u);

  if (member.method == Method::Directory) {
    bool link = member.unixMode && (*member.unixMode & kUnixTypeMask) == kUnixSymlink;
    size_t bar = member.path.find('|');
    if (link && bar != std::string::npos) {
      member.isSymlink = true;
      member.linkTarget = member.path.substr(bar + 1);
      member.path.resize(bar);
    } else {
      member.isDirectory = true;
    }
  }
  if (member.path.empty()) return corrupt(offset, "the member has no name");

  uint64_t dataOffset = offset + member.headerSize;
  if (dataOffset > inputSize || member.packedSize > inputSize - dataOffset)
    return corrupt(offset, "the data of " + member.path + " runs past the end of the archive");
  if (raw) *raw = std::move(header);
  return {};
}

}  // namespace ravolk::unlha
