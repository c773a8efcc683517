// libFuzzer target: any bytes as an archive. Lists every member, decodes
// its data into a sink that stops at a bound, and checks its name for
// extraction, the way the `t` and `x` commands use the reader.
#include <cstddef>
#include <cstdint>

#include "unlha/format/ArchiveReader.h"
#include "unlha/format/FileIo.h"
#include "unlha/format/SafeExtract.h"

namespace {

// A member may legitimately expand a thousandfold and more; stop early so
// one input cannot spend the whole run decoding.
class BoundedSink : public ravolk::unlha::ByteSink {
 public:
  bool write(const uint8_t*, size_t size) override {
    total_ += size;
    return total_ <= (8u << 20);
  }

 private:
  uint64_t total_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ravolk::unlha;
  ArchiveReader reader(memoryArchiveInput(data, size));
  Member member;
  while (reader.next(member)) {
    BoundedSink sink;
    reader.extract(member, sink);
    DiscardSink raw;
    reader.copyRaw(member, raw);
    FormatError error;
    safeMemberComponents(member.path, &error);
    const ExtractName name = extractionName(member.path);
    if (member.isSymlink && name.refusal.empty()) linkStaysInside(name.path, member.linkTarget);
  }
  return 0;
}
