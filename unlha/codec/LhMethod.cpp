/*
 * Keeps one row of stream parameters per level, and validates a caller's struct against the same
 * rows.
 */
#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {

LhMethod lhMethod(int level) {
  switch (level) {
    case 4: return {4, 12, 13, 4};
    case 6: return {6, 15, 16, 5};
    case 7: return {7, 16, 17, 5};
    default: return {5, 13, 14, 4};
  }
}

bool isLhMethod(const LhMethod& m) {
  // Without this, level 9 carrying level 5's numbers would pass, since lhMethod falls back to that
  // row and level isn't compared below.
  if (m.level < 4 || m.level > 7) return false;
  const LhMethod known = lhMethod(m.level);
  return m.dictBits == known.dictBits && m.np == known.np && m.pbit == known.pbit;
}

}  // namespace ravolk::unlha
