// Where a block of a -lh5-/-lh6-/-lh7- stream may start, for a reader that
// has only the stream's bytes from some point on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ravolk::unlha::lh {

// A quick test ahead of reading a block from bit `bit` of `data`: its code
// count is not zero, its pre-tree is a lone symbol or a complete code, and
// so are the C code lengths that the pre-tree gives, as reading the block
// demands. Bits past `size` read as zeros.
bool mayStartBlock(const uint8_t* data, size_t size, uint64_t bit);

}  // namespace ravolk::unlha::lh
