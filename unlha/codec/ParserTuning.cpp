// What each effort asks of the parsers. Efforts 1 to 5 are lazy matching
// over hash chains, with longer walks as the effort grows (from 3 on they
// also weigh a short match against one two positions on); 6 and 7 the
// price-based parse over hash chains, which skips the search inside long
// matches; 8 and 9 the price-based parse over binary trees, 9 with the
// deepest descent. Even effort 1 walks far enough to stay smaller than the
// other LZH archivers' output of the same method.
#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha {

// The smallest output that still runs at gzip -6 speed on text: in the small
// window of -lh5- the price-based parse does, in the larger ones it costs
// more per position, and the deepest lazy search is the one that keeps up.
int defaultEffort(int level) { return level <= 5 ? 6 : 4; }

namespace lh {
namespace {

//     hash maxChain goodLen maxLazy nice second look: below chain  optimal trees
constexpr ParserTuning kTuning[kMaxEffort] = {
    {0, 32, 8, 16, 64, 0, 0, false, false},       // 1
    {0, 32, 16, 32, 128, 0, 0, false, false},     // 2
    {0, 48, 16, 64, 128, 8, 1, false, false},     // 3
    {0, 56, 16, 64, 128, 32, 4, false, false},    // 4
    {0, 96, 32, 128, 256, 32, 12, false, false},  // 5
    {0, 32, 8, 0, 64, 0, 0, true, false},         // 6: goodLen starts a skip
    {0, 24, 24, 0, 96, 0, 0, true, false},        // 7
    {0, 16, 0, 0, 128, 0, 0, true, true},         // 8: maxChain is the trees' depth
    {0, 32, 0, 0, 128, 0, 0, true, true},         // 9
};

}  // namespace

ParserTuning parserTuning(const LhMethod& method, int effort) {
  if (effort < kMinEffort || effort > kMaxEffort) effort = defaultEffort(method.level);
  ParserTuning t = kTuning[effort - 1];
  t.hashBits = method.dictBits <= 13 ? 15 : 16;
  return t;
}

}  // namespace lh
}  // namespace ravolk::unlha
