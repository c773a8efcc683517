// Lazy matching: a match is taken only when the next position does not
// start a better one. "Better" is priced: the bits a match saves against
// literals, under prices from the recent output, so a far short match or a
// slightly longer but far more distant one loses to a cheap near one.
#include "unlha/codec/LhParsers.h"
#include "unlha/codec/PriceModel.h"

namespace ravolk::unlha::lh {
namespace {

// Symbols between two updates of the prices.
constexpr uint32_t kRepriceEvery = 4096;

}  // namespace

void parseLazy(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
               const ParserTuning& tuning) {
  PriceModel model(blocks.method().np);
  uint32_t sinceUpdate = 0;
  auto emit = [&](Token t) {
    model.add(t);
    blocks.add(t);
    if (++sinceUpdate == kRepriceEvery) {
      model.update();
      sinceUpdate = 0;
    }
  };
  Match matches[kMaxMatch];

  uint32_t pos = finder.start();
  finder.fill(pos, kParserLookahead);
  int prevLen = 0;
  uint32_t prevOffset = 0;
  int64_t prevSaving = 0;
  bool pending = false;  // a literal at pos - 1 waits for its decision
  while (!bits.stopped()) {
    if (finder.end() - pos <= static_cast<uint32_t>(kMaxMatch) && !finder.inputEnded())
      pos -= finder.fill(pos, kParserLookahead);
    const uint32_t end = finder.end();
    if (pos >= end) break;

    // The match here that saves most against literals.
    int curLen = 0;
    uint32_t curOffset = 0;
    int64_t curSaving = 0;
    if (end - pos >= static_cast<uint32_t>(kMinMatch)) {
      if (prevLen >= tuning.maxLazy) {
        finder.insert(pos);
      } else {
        const int chain = prevLen >= tuning.goodLen ? tuning.maxChain / 4 : tuning.maxChain;
        const int n = finder.all(pos, chain, tuning.nice, matches);
        // What the bytes would cost as literals, for each match's length.
        const uint8_t* bytes = finder.at(pos);
        int summed = 0;
        int64_t literals = 0;
        for (int k = 0; k < n; ++k) {
          for (; summed < matches[k].length; ++summed) literals += model.literal(bytes[summed]);
          const int64_t saving = literals - model.match(matches[k].length, matches[k].offset);
          if (saving > curSaving) {
            curSaving = saving;
            curLen = matches[k].length;
            curOffset = matches[k].offset;
          }
        }
      }
    }

    if (prevLen >= kMinMatch && curSaving <= prevSaving) {
      emit(matchToken(prevLen, prevOffset));
      // The match covers pos - 1 .. pos + prevLen - 2; pos is in its chain.
      const uint32_t last = pos + static_cast<uint32_t>(prevLen) - 2;
      for (uint32_t p = pos + 1; p <= last; ++p)
        if (end - p >= static_cast<uint32_t>(kMinMatch)) finder.insert(p);
      pos = last + 1;
      prevLen = 0;
      prevSaving = 0;
      pending = false;
    } else {
      if (pending) emit(literalToken(*finder.at(pos - 1)));
      pending = true;
      prevLen = curLen;
      prevOffset = curOffset;
      prevSaving = curSaving;
      ++pos;
    }
  }
  if (pending && !bits.stopped()) emit(literalToken(*finder.at(pos - 1)));
}

}  // namespace ravolk::unlha::lh
