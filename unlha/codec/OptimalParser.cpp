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

// The last step of the cheapest way found to reach a position of the
// stretch (its cost is kept apart, in an array the loops run through).
struct Step {
  uint16_t length;  // 1: a literal reached this position
  uint16_t offset;
};

}  // namespace

void parseOptimal(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
                  const ParserTuning& tuning) {
  PriceModel model(blocks.method().np);
  std::vector<uint32_t> costs(kStretch + kMaxMatch + 1);
  std::vector<Step> steps(kStretch + kMaxMatch + 1);
  uint32_t* cost = costs.data();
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
      lastUpdate = pos;
    }
    const int stretch = static_cast<int>(std::min<uint32_t>(kStretch, end - pos));
    // Steps are cleared as far as the matches reach, not the whole array:
    // stretches cut short by a long match stay cheap.
    cost[0] = 0;
    int cleared = 0;
    auto clearTo = [&](int j) {
      if (j <= cleared) return;
      std::fill(cost + cleared + 1, cost + j + 1, UINT32_MAX);
      cleared = j;
    };

    int stop = stretch;
    Match taken{0, 0};
    // Positions in [skipFrom, skipTo) lie inside a long match: no search.
    // The first ones after its start are still searched, since a longer
    // match starting there is the likeliest to pay.
    int skipFrom = 0, skipTo = 0;
    for (int i = 0; i < stretch; ++i) {
      const uint32_t p = pos + static_cast<uint32_t>(i);
      const uint32_t base = cost[i];
      clearTo(i + 1);
      const uint32_t lit = base + model.literal(*finder.at(p));
      if (lit < cost[i + 1]) {
        cost[i + 1] = lit;
        steps[i + 1] = {1, 0};
      }
      if (end - p < static_cast<uint32_t>(kMinMatch)) continue;
      if (i >= skipFrom && i < skipTo) {
        finder.insert(p, tuning.maxChain);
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
      clearTo(i + longest);
      int len = kMinMatch;
      for (int k = 0; k < n; ++k) {
        const uint32_t pp = base + model.position(matches[k].offset);
        const auto offset = static_cast<uint16_t>(matches[k].offset);
        for (; len <= matches[k].length; ++len) {
          const uint32_t c = pp + model.length(len);
          if (c < cost[i + len]) {
            cost[i + len] = c;
            steps[i + len] = {static_cast<uint16_t>(len), offset};
          }
        }
      }
    }

    path.clear();
    for (int j = stop; j > 0;) {
      const Step& s = steps[j];
      path.push_back(s.length == 1 ? literalToken(*finder.at(pos + j - 1)) : matchToken(s.length, s.offset));
      j -= s.length;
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
