// What each effort asks of the parsers. Efforts 1 to 4 are lazy matching
// over hash chains, with longer walks as the effort grows (from 3 on they
// also weigh a short match against one two positions on); 5 to 7 the
// price-based parse over long chains, which skips the search inside long
// matches; 8 and 9 the price-based parse over binary trees, 9 with the
// deepest descent. Even effort 1 walks far enough to stay smaller than the
// other LZH archivers' output of the same method. (Long chains would make
// the lazy efforts larger on binaries, where 4- and 5-byte matches abound.)
#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha {

// The smallest output that still runs at gzip -6 speed on text. A larger
// window gives a walk more candidates and a match more lengths to price: in
// the 8 KiB of -lh5- effort 6 keeps up, in the 32 KiB of -lh6- effort 5, and
// in the 64 KiB of -lh7- the deepest lazy search.
int defaultEffort(int level) {
  if (level <= 5) return 6;
  return level == 6 ? 5 : 4;
}

namespace lh {
namespace {

using Kind = MatchFinder::Kind;

//     hash maxChain goodLen maxLazy nice second look: below chain  optimal finder
constexpr ParserTuning kTuning[kMaxEffort] = {
    {0, 32, 8, 16, 64, 0, 0, false, Kind::kChains},       // 1
    {0, 32, 16, 32, 128, 0, 0, false, Kind::kChains},     // 2
    {0, 48, 16, 64, 128, 8, 1, false, Kind::kChains},     // 3
    {0, 56, 16, 64, 128, 32, 4, false, Kind::kChains},    // 4
    {0, 20, 8, 0, 56, 0, 0, true, Kind::kLongChains},     // 5: goodLen starts a skip
    {0, 32, 8, 0, 64, 0, 0, true, Kind::kLongChains},     // 6
    {0, 24, 24, 0, 96, 0, 0, true, Kind::kLongChains},    // 7
    {0, 16, 0, 0, 128, 0, 0, true, Kind::kTrees},         // 8: maxChain is the trees' depth
    {0, 32, 0, 0, 128, 0, 0, true, Kind::kTrees},         // 9
};

}  // namespace

ParserTuning parserTuning(const LhMethod& method, int effort) {
  if (effort < kMinEffort || effort > kMaxEffort) effort = defaultEffort(method.level);
  ParserTuning t = kTuning[effort - 1];
  // Chains of more hash values than positions in the window: fewer of a
  // walk's steps go to positions that only share the hash.
  t.hashBits = 17;
  return t;
}

}  // namespace lh
}  // namespace ravolk::unlha
