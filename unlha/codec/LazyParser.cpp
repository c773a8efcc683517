// Lazy matching: a match is taken only when the next position does not
// start a longer one.
#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha::lh {
namespace {

// A 3-byte match this far back costs more than three literals.
constexpr uint32_t kFarShortMatch = 4096;

}  // namespace

// -lh5- is the everyday method and must be quick: lazy matching. The larger
// dictionaries get the price-based parse, at about gzip -9 speed.
ParserTuning parserTuning(const LhMethod& method) {
  switch (method.level) {
    case 6: return {16, 32, 0, 0, 128, true};
    case 7: return {16, 32, 0, 0, 128, true};
    default: return {15, 96, 8, 32, 128, false};
  }
}

void parseLazy(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
               const ParserTuning& tuning) {
  uint32_t pos = finder.start();
  finder.fill(pos, kParserLookahead);
  int prevLen = 0;
  uint32_t prevOffset = 0;
  bool pending = false;  // a literal at pos - 1 waits for its decision
  while (true) {
    if (finder.end() - pos <= static_cast<uint32_t>(kMaxMatch) && !finder.inputEnded()) {
      pos -= finder.fill(pos, kParserLookahead);
      if (bits.stopped()) return;
    }
    const uint32_t end = finder.end();
    if (pos >= end) break;

    int curLen = 0;
    uint32_t curOffset = 0;
    if (end - pos >= static_cast<uint32_t>(kMinMatch)) {
      if (prevLen >= tuning.maxLazy) {
        finder.insert(pos);
      } else {
        const int chain = prevLen >= tuning.goodLen ? tuning.maxChain / 4 : tuning.maxChain;
        curLen = finder.longest(pos, chain, tuning.nice, curOffset);
        if (curLen == kMinMatch && curOffset >= kFarShortMatch) curLen = 0;
      }
    }

    if (prevLen >= kMinMatch && curLen <= prevLen) {
      blocks.add(matchToken(prevLen, prevOffset));
      // The match covers pos - 1 .. pos + prevLen - 2; pos is in its chain.
      const uint32_t last = pos + static_cast<uint32_t>(prevLen) - 2;
      for (uint32_t p = pos + 1; p <= last; ++p)
        if (end - p >= static_cast<uint32_t>(kMinMatch)) finder.insert(p);
      pos = last + 1;
      prevLen = 0;
      pending = false;
      if (bits.stopped()) return;
    } else {
      if (pending) blocks.add(literalToken(*finder.at(pos - 1)));
      pending = true;
      prevLen = curLen;
      prevOffset = curOffset;
      ++pos;
    }
  }
  if (pending) blocks.add(literalToken(*finder.at(pos - 1)));
}

}  // namespace ravolk::unlha::lh
