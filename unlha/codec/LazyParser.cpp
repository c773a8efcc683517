// Lazy matching: a match is taken only when the next position does not
// start a better one. "Better" is priced: the bits a match saves against
// literals, under prices from the recent output, so a far short match or a
// slightly longer but far more distant one loses to a cheap near one.
// From effort 3 on, a short match is also weighed against one starting two
// positions on.
#include "unlha/codec/LhParsers.h"
#include "unlha/codec/PriceModel.h"

namespace ravolk::unlha::lh {
namespace {

// Symbols between two updates of the prices.
constexpr uint32_t kRepriceEvery = 4096;
// What a match two positions on must save beyond the one it displaces
// (price units, six bits): two literals are a sure cost, the prices of the
// match only a forecast, and on binaries a smaller margin makes the output
// larger than without the second look.
constexpr int64_t kSecondLookMargin = 6 * kPriceUnit;

struct Choice {
  int length = 0;
  uint32_t offset = 0;
  int64_t saving = 0;  // price units saved against literals
};

// The match at pos that saves most against literals, if it saves more
// than `toBeat`.
Choice bestMatchAt(MatchFinder& finder, uint32_t pos, int chain, int nice, const PriceModel& model,
                   int64_t toBeat, Match* matches) {
  Choice best;
  best.saving = toBeat;
  const int n = finder.all(pos, chain, nice, matches);
  // What the bytes would cost as literals, for each match's length.
  const uint8_t* bytes = finder.at(pos);
  int summed = 0;
  int64_t literals = 0;
  for (int k = 0; k < n; ++k) {
    for (; summed < matches[k].length; ++summed) literals += model.literal(bytes[summed]);
    const int64_t saving = literals - model.match(matches[k].length, matches[k].offset);
    if (saving > best.saving) best = {matches[k].length, matches[k].offset, saving};
  }
  return best;
}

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
  Choice prev;            // the best match at pos - 1
  bool pending = false;  // a literal at pos - 1 waits for its decision
  while (!bits.stopped()) {
    if (finder.end() - pos <= static_cast<uint32_t>(kMaxMatch) && !finder.inputEnded())
      pos -= finder.fill(pos, kParserLookahead);
    const uint32_t end = finder.end();
    if (pos >= end) break;

    // The match here that saves most against literals.
    Choice cur;
    if (end - pos >= static_cast<uint32_t>(kMinMatch)) {
      if (prev.length >= tuning.maxLazy) {
        finder.insert(pos);
      } else {
        const int chain = prev.length >= tuning.goodLen ? tuning.maxChain / 4 : tuning.maxChain;
        cur = bestMatchAt(finder, pos, chain, tuning.nice, model, 0, matches);
      }
    }

    if (prev.length >= kMinMatch && cur.saving <= prev.saving) {
      // A short match at pos - 1 may still lose to one at pos + 1 that
      // saves clearly more, after two literals.
      uint32_t inserted = pos;  // positions up to here are in the chains
      if (prev.length < tuning.secondLookBelow && end - (pos + 1) >= static_cast<uint32_t>(kMinMatch)) {
        const Choice next = bestMatchAt(finder, pos + 1, tuning.secondLookChain, tuning.nice, model,
                                        prev.saving + kSecondLookMargin, matches);
        inserted = pos + 1;
        if (next.length) {
          emit(literalToken(*finder.at(pos - 1)));
          emit(literalToken(*finder.at(pos)));
          pos += 2;
          prev = next;
          continue;  // the literal at pos - 1 still waits
        }
      }
      emit(matchToken(prev.length, prev.offset));
      // The match covers pos - 1 .. pos + prev.length - 2.
      const uint32_t last = pos + static_cast<uint32_t>(prev.length) - 2;
      finder.insertRange(inserted + 1, last + 1);
      pos = last + 1;
      prev = Choice{};
      pending = false;
    } else {
      if (pending) emit(literalToken(*finder.at(pos - 1)));
      pending = true;
      prev = cur;
      ++pos;
    }
  }
  if (pending && !bits.stopped()) emit(literalToken(*finder.at(pos - 1)));
}

}  // namespace ravolk::unlha::lh
