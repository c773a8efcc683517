// Reading archives held in a string, for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "unlha/format/ArchiveReader.h"
#include "unlha/format/FileIo.h"

namespace ravolk::unlha::test {

// Runs the archive reader over bytes held in a string, so tests need no files. listArchive
// collects the members and the error together, while extractMember lists first and then unpacks
// one member through the same reader.
struct Listing {
  std::vector<Member> members;
  FormatError error;
};

inline std::unique_ptr<ArchiveReader> readerOf(const std::string& bytes) {
  return std::make_unique<ArchiveReader>(
      memoryArchiveInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The error is fetched after readAll, so members read before a failure are returned along with it.
inline Listing listArchive(const std::string& bytes) {
  Listing listing;
  auto reader = readerOf(bytes);
  reader->readAll(listing.members);
  listing.error = reader->error();
  return listing;
}

// Data of member `index`, or the error text prefixed with "!".
inline std::string extractMember(const std::string& bytes, size_t index) {
  auto reader = readerOf(bytes);
  std::vector<Member> members;
  reader->readAll(members);
  // The reader's message is added because a damaged archive can be the reason that the index is
  // out of range.
  if (index >= members.size()) return "!no such member: " + reader->error().message;
  StringSink sink;
  ExtractResult r = reader->extract(members[index], sink);
  if (!r.ok()) return "!" + r.error.message;
  return sink.bytes;
}

}  // namespace ravolk::unlha::test
