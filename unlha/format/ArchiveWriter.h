// Writing LZH archives: level-2 headers, names in CP932, -lhd- directory
// entries, -lh0- for members that do not shrink, -lh5-/-lh6-/-lh7- else.
//
// Writing is split in two steps so that members can be compressed on a pool
// of threads and still be written in a fixed order: prepare*() compresses
// one member into a PreparedMember (header bytes plus the data, kept in
// memory up to a bound and spilled to an unlinked temporary file beyond it),
// and ArchiveWriter::add() appends prepared members one after the other.
// The bytes of a prepared member depend only on its inputs and options.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unlha/codec/LhCodec.h"
#include "unlha/format/FileIo.h"
#include "unlha/format/FormatError.h"
#include "unlha/format/Member.h"

namespace ravolk::unlha {

class ArchiveReader;
class MemberSpool;

// What the writer needs to know of a new member.
struct NewMember {
  // Relative path in UTF-8, components joined by '/' ("sub/a.txt"). Each
  // component must be non-empty, not "." or "..", and without '\\'.
  std::string path;
  bool isDirectory = false;
  int64_t mtime = 0;                  // Unix seconds, UTC
  uint16_t dosAttribute = kDosArchive;
  std::optional<uint16_t> unixMode;   // st_mode with type bits; written as ext 0x50
};

// The stored forms of a member path: CP932 components with '_' for each
// character CP932 cannot hold, and the exact UTF-8 ones. When any was
// replaced, the header also carries the exact name (see Utf16Names.h).
struct StoredName {
  std::vector<std::string> cp932;
  std::vector<std::string> exact;
  bool replaced = false;
  std::string cp932Text() const;  // the CP932 form in UTF-8, '/'-joined
};

// Splits a path as NewMember::path describes it, refusing what no reader
// could turn back into the same path.
FormatError storedNameOf(const std::string& path, StoredName& out);

struct WriterOptions {
  Method method = Method::Lh5;        // Lh5, Lh6 or Lh7 for data that shrinks
  int effort = 0;                     // the encoder's effort (0: the method's default)
  uint8_t osId = 'U';                 // keeps upper-case names as they are in lhasa
  std::string spoolDir;               // folder for spill files; empty: $TMPDIR or /tmp
  size_t spoolMemoryLimit = 4u << 20; // bytes of compressed data kept in memory
};

// Fills `info` from the host file's stat (a symbolic link is followed; the
// caller's walk decides about links): mtime, Unix mode, directory, the
// read-only bit (no write permission) and hidden (name begins with '.').
// `storedPath` becomes info.path.
FormatError describeHostFile(const std::string& hostPath, const std::string& storedPath,
                             NewMember& info);
// The same from a stat the caller already holds (a walk's, say).
void describeFileStat(const struct stat& st, const std::string& hostPath,
                      const std::string& storedPath, NewMember& info);

// Source of a member's data that can be read more than once (a member that
// does not shrink is read a second time to be stored).
class DataOrigin {
 public:
  virtual ~DataOrigin() = default;
  // A fresh reader from the start, or null with *error filled.
  virtual std::unique_ptr<CheckedSource> open(FormatError* error) = 0;
  // Size if known beforehand (used as the compression limit).
  virtual std::optional<uint64_t> sizeHint() const = 0;
};

class PreparedMember {
 public:
  PreparedMember();
  ~PreparedMember();
  PreparedMember(PreparedMember&&) noexcept;
  PreparedMember& operator=(PreparedMember&&) noexcept;

  const std::string& header() const { return header_; }  // exact header bytes
  const Member& member() const { return member_; }       // what the header says
  uint64_t dataSize() const { return member_.packedSize; }

  // Writes the header and then the data. May be called once.
  FormatError writeTo(ByteSink& out);

 private:
  friend class MemberBuilder;
  std::string header_;
  Member member_;
  std::unique_ptr<MemberSpool> data_;
};

// Compress one member. Directories have no data. Thread-safe: prepared
// members share nothing.
FormatError prepareMember(const NewMember& info, DataOrigin& data, const WriterOptions& options,
                          PreparedMember& out);
// `size`: the file's size when the caller knows it (a walk's stat); a file
// that has grown since is stored whole, as one that does not shrink.
FormatError prepareHostFile(const NewMember& info, const std::string& hostPath,
                            const WriterOptions& options, PreparedMember& out,
                            std::optional<uint64_t> size = std::nullopt);
FormatError prepareBytes(const NewMember& info, std::string_view data,
                         const WriterOptions& options, PreparedMember& out);
FormatError prepareDirectory(const NewMember& info, const WriterOptions& options,
                             PreparedMember& out);

// The level-2 header for the given facts: ext 0x00 (header CRC) first, then
// 0x01 name, 0x02 folders (0xFF after each), 0x44/0x45 for a replaced name
// (file name when 0x01 is there, folders when 0x02 is), 0x40 attribute when it is not
// the plain 0x20, 0x50 Unix mode when given. A total size whose low byte
// would be 0 is avoided by one information byte in ext 0x00.
FormatError buildLevel2Header(const NewMember& info, Method method, uint64_t packedSize,
                              uint64_t originalSize, uint16_t crc, uint8_t osId,
                              std::string& header);

// Appends members to an archive stream and ends it with the 0x00 marker.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(ByteSink& out) : out_(out) {}

  FormatError add(PreparedMember& member);
  // Copies a member of an existing archive byte for byte.
  FormatError copyFrom(ArchiveReader& reader, const Member& member);
  // Writes the end-of-archive byte. Nothing may be added after it.
  FormatError finish();

  uint64_t bytesWritten() const { return written_; }

 private:
  FormatError write(const void* data, size_t size);
  FormatError preferSinkError(FormatError e) const;  // the sink's own reason, if it has one
  ByteSink& out_;
  uint64_t written_ = 0;
  bool finished_ = false;
};

}  // namespace ravolk::unlha
