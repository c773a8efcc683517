// Small encoders for the old read-only methods (-lh1-, -lzs-, -lz5-),
// written from the format's description, so that the decoders are checked
// against streams another reader (lhasa) also accepts. Greedy matching by
// brute force over the whole ring: slow, for small test data only.
#pragma once

#include <cstdint>
#include <vector>

#include "unlha/codec/OldMethods.h"

namespace ravolk::unlha::test {

struct OldEncodeOptions {
  bool matches = true;         // false: literals only
  // Prefer ring positions not written yet (the ring's start content) over
  // the data's own bytes when both give the longest match.
  bool preferUnwritten = true;
};

std::vector<uint8_t> encodeOldMethod(OldMethod method, const std::vector<uint8_t>& data,
                                     OldEncodeOptions options = {});

}  // namespace ravolk::unlha::test
