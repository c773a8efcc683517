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
constexpr uint8_t kOs9_68k = 'K';   // OS id of LHa for OS-9/68K
constexpr size_t kOs9ShortBy = 2;   // what its level-2 size field lacks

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
  std::string comment;              // ext 0x3F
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
      case 0x3F:
        ext.comment.assign(reinterpret_cast<const char*>(payload), payloadSize);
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
        break;  // owners, OS/2 blocks: not needed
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

// CP932 is the format's convention; UTF-8 when the header says so, or when
// the bytes are not CP932 (archives from some Unix tools); otherwise lossy,
// and *decoded is set to false.
std::string decodeText(const std::string& raw, bool utf8, bool* decoded = nullptr) {
  if (decoded) *decoded = true;
  if (utf8 && platform::isValidUtf8(raw)) return raw;
  if (std::optional<std::string> converted = platform::cp932ToUtf8(raw)) return std::move(*converted);
  if (platform::isValidUtf8(raw)) return raw;
  if (decoded) *decoded = false;
  return lossyName(raw);
}

// The member's exact name from the UTF-16 headers, where present: each part
// 0x44/0x45 does not hold comes from its CP932 header (`cp932Name` is the
// name field used). False (and the CP932 name stays) when a UTF-16 header or
// a missing part is not readable.
bool decodeExactPath(const Extensions& ext, const std::string& cp932Name, Member& member) {
  if (!ext.utf16Name && !ext.utf16Dir) return false;
  auto part = [](const std::optional<std::string>& utf16, std::string cp932) {
    if (utf16) return utf16PayloadText(*utf16);
    std::replace(cp932.begin(), cp932.end(), '\xFF', '/');  // never a CP932 byte
    return platform::cp932ToUtf8(cp932);
  };
  const std::optional<std::string> dir = part(ext.utf16Dir, ext.dir);
  const std::optional<std::string> name = part(ext.utf16Name, cp932Name);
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
  bool decoded = true;
  std::string text = decodeText(raw, namesAreUtf8, &decoded);
  member.pathDecoded = decoded;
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

namespace {

// A header being read: the bytes so far and what they said.
struct HeaderRead {
  ArchiveInput& input;
  uint64_t offset;        // of the header in the archive
  std::string header;     // its bytes, read so far
  Extensions ext;
  std::string baseName;   // the name field of levels 0 and 1
};

// Level 1 keeps its extended headers after the base header; they are read
// one at a time, each size naming the next.
FormatError readLevel1Chain(HeaderRead& r, size_t baseLength) {
  uint64_t next = getLe16(bytes(r.header) + baseLength - 2);
  while (next != 0) {
    if (next < 3) return corrupt(r.offset, "an extended header is too short");
    if (r.header.size() + next > kMaxHeaderSize) return corrupt(r.offset, "the header is too large");
    size_t at = r.header.size();
    if (auto e = readInto(r.input, r.offset + at, size_t(next), r.header, r.offset)) return e;
    next = getLe16(bytes(r.header) + r.header.size() - 2);
  }
  return parseExtensions(r.header, baseLength, getLe16(bytes(r.header) + baseLength - 2),
                         r.header.size(), 2, r.offset, r.ext);
}

FormatError readLevel0Or1(HeaderRead& r, Member& member) {
  size_t baseLength = size_t(uint8_t(r.header[0])) + 2;
  size_t minimum = member.headerLevel == 0 ? 24 : 27;
  if (baseLength < minimum) return corrupt(r.offset, "the header size is too small");
  if (auto e = readInto(r.input, r.offset + 22, baseLength - 22, r.header, r.offset)) return e;
  if (!checksumMatches(r.header, baseLength)) return corrupt(r.offset, "header checksum mismatch");
  const uint8_t* h = bytes(r.header);
  size_t n = h[21];
  size_t tail = member.headerLevel == 0 ? 2 : 5;  // CRC (+ OS id, next size)
  if (22 + n + tail > baseLength) return corrupt(r.offset, "the name runs past the header");
  r.baseName = r.header.substr(22, n);
  member.crc = getLe16(h + 22 + n);
  uint64_t dataSizeField = getLe32(h + 7);  // packed size, or the level-1 skip size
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
    return {};
  }
  member.osId = h[24 + n];
  if (auto e = readLevel1Chain(r, baseLength)) return e;
  if (r.ext.totalSize > dataSizeField) return corrupt(r.offset, "the skip size is smaller than the header");
  member.headerSize = r.header.size();
  member.packedSize = dataSizeField - r.ext.totalSize;
  if (r.ext.unixTime) member.mtime = *r.ext.unixTime;
  else if (r.ext.fileTime) member.mtime = *r.ext.fileTime;
  return {};
}

// LHa for OS-9/68K writes level-2 headers whose size field is 2 bytes short
// of the extended-header chain. When the chain, followed from its first
// size, ends at most that far past the stated size, the header (and the
// data after it) runs to the chain's end.
FormatError readOs9ChainEnd(HeaderRead& r) {
  const size_t stated = r.header.size();
  size_t end = kLevel2FixedSize;
  uint64_t size = getLe16(bytes(r.header) + kLevel2FixedSize - 2);
  while (size != 0) {
    end += size_t(size);
    if (size < 3 || end > stated + kOs9ShortBy) {
      r.header.resize(stated);  // not such a chain: the ordinary checks report it
      return {};
    }
    if (end > r.header.size()) {
      if (auto e = readInto(r.input, r.offset + r.header.size(), end - r.header.size(), r.header, r.offset))
        return e;
    }
    size = getLe16(bytes(r.header) + end - 2);
  }
  r.header.resize(std::max(end, stated));
  return {};
}

FormatError readLevel2Or3(HeaderRead& r, Member& member) {
  const bool level2 = member.headerLevel == 2;
  size_t fixed = level2 ? kLevel2FixedSize : kLevel3FixedSize;
  uint64_t total;
  if (level2) {
    total = getLe16(bytes(r.header));
  } else {
    if (getLe16(bytes(r.header)) != 4) return corrupt(r.offset, "level-3 word size is not 4");
    if (auto e = readInto(r.input, r.offset + 22, fixed - 22, r.header, r.offset)) return e;
    total = getLe32(bytes(r.header) + 24);
    if (total > kMaxHeaderSize) return corrupt(r.offset, "the header is too large");
  }
  if (total < fixed) return corrupt(r.offset, "the header size is too small");
  if (r.input.size() - r.offset < total) return corrupt(r.offset, "the header is truncated");
  if (auto e = readInto(r.input, r.offset + r.header.size(), size_t(total) - r.header.size(),
                        r.header, r.offset))
    return e;
  if (level2 && uint8_t(r.header[23]) == kOs9_68k) {
    if (auto e = readOs9ChainEnd(r)) return e;
  }
  const uint8_t* h = bytes(r.header);
  uint64_t packedField = getLe32(h + 7);
  member.originalSize = getLe32(h + 11);
  member.mtime = int64_t(getLe32(h + 15));
  member.crc = getLe16(h + 21);
  member.osId = h[23];
  uint64_t first = level2 ? getLe16(h + 24) : getLe32(h + 28);
  if (auto e = parseExtensions(r.header, fixed, first, r.header.size(), level2 ? 2 : 4, r.offset, r.ext))
    return e;
  member.headerSize = r.header.size();
  member.packedSize = r.ext.packed64 ? *r.ext.packed64 : packedField;
  if (r.ext.original64) member.originalSize = *r.ext.original64;
  return {};
}

// Mode, attribute and name from the extended headers; a -lhd- entry is a
// folder or, with a Unix link mode and "name|target", a symbolic link.
void finishMember(const HeaderRead& r, Member& member) {
  if (r.ext.unixMode) member.unixMode = r.ext.unixMode;
  if (member.headerLevel > 0) {
    member.dosAttribute = r.ext.attribute ? *r.ext.attribute
                          : member.method == Method::Directory ? kDosDirectory
                                                               : kDosArchive;
  }
  std::string name = r.ext.hasName ? r.ext.name : r.baseName;
  std::string comment = r.ext.comment;
  if (size_t nul = name.find('\0'); nul != std::string::npos) {
    comment = name.substr(nul + 1);
    name.resize(nul);
  }
  const bool utf8 = r.ext.codePage == 65001u;
  if (!decodeExactPath(r.ext, name, member)) decodeMemberPath(r.ext.dir, name, member, utf8);
  if (!comment.empty()) member.comment = decodeText(comment, utf8);
  if (member.method != Method::Directory) return;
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

}  // namespace

FormatError parseHeaderAt(ArchiveInput& input, uint64_t offset, Member& member, std::string* raw) {
  const uint64_t inputSize = input.size();
  if (offset >= inputSize || inputSize - offset < 22) return corrupt(offset, "the header is truncated");
  HeaderRead r{input, offset, {}, {}, {}};
  if (auto e = readInto(input, offset, 22, r.header, offset)) return e;

  member = Member{};
  member.headerOffset = offset;
  member.methodIdText = r.header.substr(2, 5);
  auto method = methodFromId(member.methodIdText);
  if (!method) return corrupt(offset, "no method id");
  member.method = *method;
  member.headerLevel = uint8_t(r.header[20]);

  FormatError e;
  switch (member.headerLevel) {
    case 0:
    case 1: e = readLevel0Or1(r, member); break;
    case 2:
    case 3: e = readLevel2Or3(r, member); break;
    default:
      return makeError(ErrorKind::Unsupported,
                       "header level " + std::to_string(member.headerLevel) + " at offset " +
                           offsetText(offset) + " is not supported");
  }
  if (e) return e;
  if (auto crcError = checkHeaderCrc(r.header, r.ext, offset)) return crcError;

  finishMember(r, member);
  if (member.path.empty() && !member.isDirectory) return corrupt(offset, "the member has no name");

  uint64_t dataOffset = offset + member.headerSize;
  if (dataOffset > inputSize || member.packedSize > inputSize - dataOffset)
    return corrupt(offset, "the data of " + member.path + " runs past the end of the archive");
  if (raw) *raw = std::move(r.header);
  return {};
}

}  // namespace ravolk::unlha
