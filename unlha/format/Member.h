// One member of an LZH archive, as read from its header or about to be
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravolk::unlha {

enum class Method {
  Stored,     // -lh0-
  Directory,  // -lhd- (also Unix symbolic links)
  Lh4,
  Lh5,
  Lh6,
  Lh7,
  Lh1,        // LHarc 1.x, read only
  Lz4,        // LArc's stored data, read only
  Lzs,        // LArc, read only
  Lz5,        // LArc, read only
  Other,      // any other -l??- id (-lh2-, -lh3-, ...) or -pm?-: listed, but its data cannot be decoded
};

// "-lh5-" and so on. Other gives "" (use Member::methodId for the stored id).
std::string_view methodId(Method method);
// Parses a 5-byte method id; "-l??-" and "-pm?-" ids that are not decodable give Other,
// anything that does not look like a method id gives nothing.
std::optional<Method> methodFromId(std::string_view id);
// Methods whose data the reader can decode (all but Other).
bool methodIsDecodable(Method method);

// MS-DOS attribute bits.
constexpr uint16_t kDosReadOnly = 0x01;
constexpr uint16_t kDosHidden = 0x02;
constexpr uint16_t kDosSystem = 0x04;
constexpr uint16_t kDosDirectory = 0x10;
constexpr uint16_t kDosArchive = 0x20;  // the "normal file" value

struct Member {
  // Stored path in UTF-8, components joined by '/', no leading or trailing
  // '/' ("sub/dir/a.txt"; a directory entry is "sub/dir"). Names are CP932
  // in the archive; a name that is not valid CP932 is taken as UTF-8 when it
  // is valid UTF-8, otherwise each bad byte becomes U+FFFD and pathDecoded
  // is false (such a member can be listed but should not be extracted).
  // A folder entry may have an empty path (some level-0 writers made
  // them); extraction passes it over.
  std::string path;
  bool pathDecoded = true;
  // The file's comment, decoded like the name: the text after a NUL in the
  // name field (where Amiga archivers keep it; never part of the path), or
  // else ext 0x3F.
  std::string comment;

  bool isDirectory = false;           // -lhd- entry that is not a symlink
  bool isSymlink = false;             // -lhd- with a Unix link mode
  std::string linkTarget;             // UTF-8, for isSymlink

  Method method = Method::Stored;
  std::string methodIdText;           // the 5 bytes as stored, e.g. "-lh5-"
  uint64_t packedSize = 0;            // bytes of data after the header
  uint64_t originalSize = 0;
  int64_t mtime = 0;                  // Unix seconds, UTC
  uint16_t dosAttribute = kDosArchive;
  std::optional<uint16_t> unixMode;   // st_mode with type bits, when stored
  uint16_t crc = 0;                   // CRC-16 of the original data
  int headerLevel = 2;
  uint8_t osId = 0;                   // 'U', 'W', 'M', 0, ... (0 at level 0)

  // Where the member lies in the archive it was read from.
  uint64_t headerOffset = 0;
  uint64_t headerSize = 0;            // bytes from headerOffset to the data
  uint64_t dataOffset() const { return headerOffset + headerSize; }
  uint64_t totalSize() const { return headerSize + packedSize; }
};

}  // namespace ravolk::unlha
