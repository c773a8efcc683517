// Price-based parsing: over a stretch of data, the cheapest sequence of
// literals and matches under bit prices taken from the recent codes. The
// prices follow the tables the blocks will get, so a far 3-byte match or a
// short match in front of a longer one is taken only when it pays.
#include <algorithm>
#include <vector>

#include "unlha/codec/LhParsers.h"
#include "unlha/codec/PriceModel.h"

namespace ravolk::unlha::lh {
namespace {

constexpr int kStretch = 4096;  // positions decided together
// Positions searched right after the start of a match long enough to skip.
constexpr int kSearchedAfterLongStart = 2;
constexpr int kLengthGroup = 2;  // match lengths relaxed together

// The cheapest way found to reach a position of the stretch, in one word:
// its cost above, its last step (length, 1 for a literal, and offset)
// below. A smaller word is a cheaper way, so that keeping the better of two
// is one compare and move, with no branch to mispredict; equal costs go to
// the shorter step.
using Way = uint64_t;
constexpr Way kNoWay = ~Way{0};
constexpr Way way(uint32_t cost, uint32_t length, uint32_t offset) {
  return Way{cost} << 32 | length << 16 | offset;
}
constexpr uint32_t costOf(Way w) { return static_cast<uint32_t>(w >> 32); }
constexpr uint32_t lengthOf(Way w) { return static_cast<uint32_t>(w >> 16) & 0xFFFF; }
constexpr uint32_t offsetOf(Way w) { return static_cast<uint32_t>(w) & 0xFFFF; }

}  // namespace

void parseOptimal(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
                  const ParserTuning& tuning) {
  PriceModel model(blocks.method().np);
  // Room for a stretch, the longest match from its end, and the lengths a
  // group of relaxations reaches past a match.
  constexpr int kWays = kStretch + kMaxMatch + kLengthGroup;
  std::vector<Way> ways(kWays);
  Way* best = ways.data();
  // A match length's price and the length itself, in the form of a way.
  Way lengthWays[kMaxMatch + kLengthGroup] = {};  // (past kMaxMatch: masked off)
  auto priceLengths = [&] {
    for (int len = kMinMatch; len <= kMaxMatch; ++len)
      lengthWays[len] = way(model.length(len), static_cast<uint32_t>(len), 0);
  };
  priceLengths();
  std::vector<Token> path;
  path.reserve(kStretch);
  Match matches[kMaxMatch];

  auto emit = [&](Token t) {
    model.add(t);
    blocks.add(t);
  };

  uint32_t pos = finder.start();
  finder.fill(pos, kParserLookahead);
  uint32_t lastUpdate = pos;  // prices are refreshed once per stretch of data
  while (true) {
    if (finder.end() - pos < kStretch + 2 * kMaxMatch && !finder.inputEnded()) {
      const uint32_t moved = finder.fill(pos, kParserLookahead);
      pos -= moved;
      lastUpdate -= moved;
    }
    if (bits.stopped()) return;
    const uint32_t end = finder.end();
    if (pos >= end) break;

    if (pos - lastUpdate >= static_cast<uint32_t>(kStretch)) {
      model.update();
      priceLengths();
      lastUpdate = pos;
    }
    const int stretch = static_cast<int>(std::min<uint32_t>(kStretch, end - pos));
    // Ways are cleared a piece at a time, always beyond the reach of the
    // longest match, not the whole array: stretches cut short by a long
    // match stay cheap, and the loop asks once per piece.
    best[0] = 0;
    int cleared = 0;  // best[1 .. cleared] are cleared
    auto clearAhead = [&](int i) {
      if (i + kMaxMatch < cleared) return;
      const int to = std::min(cleared + kMaxMatch, kWays - 1);
      std::fill(best + cleared + 1, best + to + 1, kNoWay);
      cleared = to;
    };

    int stop = stretch;
    Match taken{0, 0};
    // Positions in [skipFrom, skipTo) lie inside a long match: no search.
    // The first ones after its start are still searched, since a longer
    // match starting there is the likeliest to pay.
    int skipFrom = 0, skipTo = 0;
    const uint8_t* bytes = finder.at(pos);  // the window does not move within a stretch
    for (int i = 0; i < stretch; ++i) {
      const uint32_t p = pos + static_cast<uint32_t>(i);
      const uint32_t base = costOf(best[i]);
      clearAhead(i);
      best[i + 1] = std::min(best[i + 1], way(base + model.literal(bytes[i]), 1, 0));
      if (end - p < static_cast<uint32_t>(kMinMatch)) continue;
      if (i >= skipFrom && i < skipTo) {
        // The positions not searched go into the index at once (no search
        // comes between them), those of this stretch only.
        if (i == skipFrom)
          finder.insertRange(p, pos + static_cast<uint32_t>(std::min(skipTo, stretch)), tuning.maxChain);
        continue;
      }

      const int n = finder.all(p, tuning.maxChain, tuning.nice, matches);
      if (n == 0) continue;
      const int longest = matches[n - 1].length;
      if (tuning.goodLen && longest >= tuning.goodLen && i >= skipTo) {
        skipFrom = i + 1 + kSearchedAfterLongStart;
        skipTo = i + longest - 1;
      }
      if (longest >= tuning.nice || p + static_cast<uint32_t>(longest) == end) {
        // Long enough to take as it is: decide the stretch up to here.
        stop = i;
        taken = matches[n - 1];
        break;
      }
      // Each match serves the lengths above the one before it. They are
      // relaxed a group at a time, lengths past the match masked off, so
      // that the usual short span is one pass of a loop of fixed shape.
      int len = kMinMatch;
      Way* reached = best + i;
      for (int k = 0; k < n; ++k) {
        const Way start = way(base + model.position(matches[k].offset), 0, matches[k].offset);
        const int last = matches[k].length;
        for (int from = len; from <= last; from += kLengthGroup) {
#pragma GCC unroll 2  // kLengthGroup
          for (int g = 0; g < kLengthGroup; ++g) {
            const int l = from + g;
            const Way past = l > last ? kNoWay : 0;
            reached[l] = std::min(reached[l], (start + lengthWays[l]) | past);
          }
        }
        len = last + 1;
      }
    }

    path.clear();
    for (int j = stop; j > 0;) {
      const int length = static_cast<int>(lengthOf(best[j]));
      path.push_back(length == 1 ? literalToken(bytes[j - 1]) : matchToken(length, offsetOf(best[j])));
      j -= length;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) emit(*it);
    pos += static_cast<uint32_t>(stop);

    if (taken.length) {
      emit(matchToken(taken.length, taken.offset));
      const uint32_t last = pos + static_cast<uint32_t>(taken.length) - 1;
      finder.insertRange(pos + 1, last + 1, tuning.maxChain);
      pos = last + 1;
    }
  }
}

}  // namespace ravolk::unlha::lh
