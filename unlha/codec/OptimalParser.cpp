// Price-based parsing: over a stretch of data, the cheapest sequence of
// literals and matches under bit prices taken from the recent codes. The
// prices follow the tables the blocks will get, so a far 3-byte match or a
// short match in front of a longer one is taken only when it pays.
#include <cmath>
#include <vector>

#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha::lh {
namespace {

constexpr int kStretch = 4096;   // positions decided together
constexpr uint32_t kUnit = 16;   // price units per bit
constexpr uint32_t kHalveAt = 1u << 15;

// Symbol counts of the recent output, and the prices they give.
class PriceModel {
 public:
  explicit PriceModel(int np) : np_(np) {
    // Before any output: literals likelier than any one match length,
    // short lengths likelier than long ones, near positions than far.
    for (int s = 0; s < 256; ++s) cCount_[s] = 8;
    for (int s = 256; s < kNC; ++s) cCount_[s] = s < 256 + 16 ? 16 - (s - 256) : 1;
    for (int p = 0; p < np; ++p) pCount_[p] = 4;
    update();
  }

  void add(const Token& t) {
    ++cCount_[t.symbol];
    if (t.symbol >= 256) ++pCount_[positionSymbol(t.offset)];
    if (++added_ >= kHalveAt) {
      for (uint32_t& c : cCount_) c = (c + 1) / 2;
      for (int p = 0; p < np_; ++p) pCount_[p] = (pCount_[p] + 1) / 2;
      added_ = 0;
    }
  }

  void update() {
    double cTotal = 0, pTotal = 0;
    for (uint32_t c : cCount_) cTotal += c + 1;
    for (int p = 0; p < np_; ++p) pTotal += pCount_[p] + 1;
    for (int s = 0; s < kNC; ++s) cPrice_[s] = price(cTotal, cCount_[s] + 1);
    for (int p = 0; p < np_; ++p)
      pPrice_[p] = price(pTotal, pCount_[p] + 1) + (p >= 2 ? (p - 1) * kUnit : 0);
  }

  uint32_t literal(uint8_t b) const { return cPrice_[b]; }
  uint32_t length(int len) const { return cPrice_[matchSymbol(len)]; }
  uint32_t position(uint32_t offset) const { return pPrice_[positionSymbol(offset)]; }

 private:
  static uint32_t price(double total, double count) {
    const double bits = std::log2(total / count);
    return static_cast<uint32_t>(bits * kUnit + 0.5) + 1;  // never free
  }

  int np_;
  uint32_t cCount_[kNC] = {}, pCount_[kMaxNP] = {};
  uint32_t cPrice_[kNC] = {}, pPrice_[kMaxNP] = {};
  uint32_t added_ = 0;
};

struct Step {
  uint32_t cost;
  uint16_t length;  // 1: a literal reached this position
  uint16_t offset;
};

}  // namespace

void parseOptimal(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
                  const ParserTuning& tuning) {
  PriceModel model(blocks.method().np);
  std::vector<Step> steps(kStretch + kMaxMatch + 1);
  std::vector<Token> path;
  path.reserve(kStretch);
  Match matches[kMaxMatch];

  auto emit = [&](Token t) {
    model.add(t);
    blocks.add(t);
  };

  uint32_t pos = finder.start();
  finder.fill(pos, kParserLookahead);
  while (true) {
    if (finder.end() - pos < kStretch + 2 * kMaxMatch && !finder.inputEnded())
      pos -= finder.fill(pos, kParserLookahead);
    if (bits.stopped()) return;
    const uint32_t end = finder.end();
    if (pos >= end) break;

    model.update();
    const int stretch = static_cast<int>(std::min<uint32_t>(kStretch, end - pos));
    for (int j = 1; j <= stretch + kMaxMatch; ++j) steps[j].cost = UINT32_MAX;
    steps[0].cost = 0;

    int stop = stretch;
    Match taken{0, 0};
    for (int i = 0; i < stretch; ++i) {
      const uint32_t p = pos + static_cast<uint32_t>(i);
      const uint32_t base = steps[i].cost;
      const uint32_t lit = base + model.literal(*finder.at(p));
      if (lit < steps[i + 1].cost) steps[i + 1] = {lit, 1, 0};
      if (end - p < static_cast<uint32_t>(kMinMatch)) continue;

      const int n = finder.all(p, tuning.maxChain, tuning.nice, matches);
      if (n == 0) continue;
      const int longest = matches[n - 1].length;
      if (longest >= tuning.nice || p + static_cast<uint32_t>(longest) == end) {
        // Long enough to take as it is: decide the stretch up to here.
        stop = i;
        taken = matches[n - 1];
        break;
      }
      int len = kMinMatch;
      for (int k = 0; k < n; ++k) {
        const uint32_t pp = base + model.position(matches[k].offset);
        for (; len <= matches[k].length; ++len) {
          const uint32_t c = pp + model.length(len);
          if (c < steps[i + len].cost)
            steps[i + len] = {c, static_cast<uint16_t>(len), static_cast<uint16_t>(matches[k].offset)};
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
      for (uint32_t q = pos + 1; q <= last; ++q)
        if (end - q >= static_cast<uint32_t>(kMinMatch)) finder.insert(q);
      pos = last + 1;
    }
  }
}

}  // namespace ravolk::unlha::lh
