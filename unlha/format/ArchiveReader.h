// Reading LZH archives: levels 0, 1, 2 and 3 headers, -lh0-, -lhd-, -lh4-,
// -lh5-, -lh6- and -lh7- data, and the old -lh1-, -lz4-, -lzs- and -lz5-.
//
// Nothing in the archive is trusted: every size, offset, name and table is
// checked before use, and damage is reported as a FormatError (never a
// crash). The reader does not hold the archive in memory: members are read
// from the file (or memory block) at their offsets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "unlha/codec/LhCodec.h"
#include "unlha/format/FormatError.h"
#include "unlha/format/Member.h"

namespace ravolk::unlha {

// Random-access input under the reader.
class ArchiveInput {
 public:
  virtual ~ArchiveInput() = default;
  virtual uint64_t size() const = 0;
  // Reads up to `size` bytes at `offset`; returns the count read (short only
  // at the end of the input) or -1 on an I/O error. Any thread may call it.
  virtual int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) = 0;
};

// An open host file (owns the descriptor).
std::unique_ptr<ArchiveInput> openArchiveFile(const std::string& hostPath, FormatError* error);
// A memory block that outlives the input (the fuzzer, tests).
std::unique_ptr<ArchiveInput> memoryArchiveInput(const uint8_t* data, size_t size);

struct ExtractResult {
  FormatError error;        // None when the data was decoded and its CRC matched
  uint64_t bytesWritten = 0;
  bool ok() const { return !error; }
};

class ArchiveReader {
 public:
  explicit ArchiveReader(std::unique_ptr<ArchiveInput> input);

  // Opens a host file; on failure returns null and fills *error.
  static std::unique_ptr<ArchiveReader> open(const std::string& hostPath, FormatError* error);

  // Reads the next member's header. Returns false at the end of the archive
  // (a 0x00 byte or the end of the input where a header would start) or on
  // damage; error() then tells which (None at a clean end). A file whose
  // first byte is not a header start is NotArchive; an empty input, or one
  // that is just the end marker, is an archive with no members.
  bool next(Member& member);
  const FormatError& error() const { return error_; }

  // Reads every remaining member header. False on damage (the members read
  // before the damage are still in `members`).
  bool readAll(std::vector<Member>& members);

  // Decodes a member's data into `out` and checks its length and CRC-16.
  // Directories and symlinks write nothing. The member must come from this
  // reader. A method that is not decodable gives Unsupported.
  ExtractResult extract(const Member& member, ByteSink& out);

  // Writes the member's header and data exactly as they are in the archive
  // (used to carry unchanged members over into a new archive).
  FormatError copyRaw(const Member& member, ByteSink& out);

  // The header bytes of a member as stored.
  FormatError rawHeader(const Member& member, std::string& bytes);

  ArchiveInput& input() { return *input_; }

 private:
  std::unique_ptr<ArchiveInput> input_;
  uint64_t position_ = 0;
  bool finished_ = false;
  FormatError error_;
};

}  // namespace ravolk::unlha
