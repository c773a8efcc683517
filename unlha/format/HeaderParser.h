// Parsing one member header (levels 0-3) at an offset of an archive input.
#pragma once

#include <cstdint>
#include <string>

#include "unlha/format/ArchiveReader.h"

namespace ravolk::unlha {

enum class HeaderStart {
  End,        // the 0x00 end marker, or the end of the input
  Header,     // something that should be parsed as a header
  NotHeader,  // bytes that cannot start a header
};

// Looks at the bytes at `offset`. A level-2 header whose size has a low
// byte of 0 (written by some tools) is told apart from the end marker by
// its method id and level byte.
HeaderStart peekHeaderStart(ArchiveInput& input, uint64_t offset, FormatError* error);

// Reads and checks the whole header at `offset` and fills `member`. The
// member's data range is checked against the input's size. `raw`, when not
// null, receives the header bytes.
FormatError parseHeaderAt(ArchiveInput& input, uint64_t offset, Member& member,
                          std::string* raw = nullptr);

// Turns the stored name parts into Member::path (see Member.h). 0xFF, '\\'
// and '/' separate components; `dir` and `name` are raw bytes, CP932 unless
// `namesAreUtf8` (ext 0x46 said code page 65001).
void decodeMemberPath(const std::string& dir, const std::string& name, Member& member,
                      bool namesAreUtf8 = false);

}  // namespace ravolk::unlha
