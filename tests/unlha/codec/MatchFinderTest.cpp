// The chain walk against a plain search: with no bound on its steps it must
// find the longest match in reach, up to the last position of the
// dictionary (whose slot the current position has just taken) and no
// further. Chains link positions of equal 4-byte hash, long chains of equal
// 6-byte hash; shorter matches come only from the nearest one.
#include <gtest/gtest.h>

#include <algorithm>

#include "CodecTestSupport.h"
#include "unlha/codec/LhParsers.h"
#include "unlha/codec/MatchFinder.h"

namespace ravolk::unlha::test {
namespace {

constexpr int kDictBits = 13;  // -lh5-
constexpr uint32_t kDict = 1u << kDictBits;

// The longest match at data[i] that starts at most kDict bytes back.
int longestInReach(const Bytes& data, size_t i) {
  const size_t limit = std::min<size_t>(data.size() - i, lh::kMaxMatch);
  int best = 0;
  for (size_t c = i > kDict ? i - kDict : 0; c < i; ++c) {
    size_t len = 0;
    while (len < limit && data[c + len] == data[i + len]) ++len;
    best = std::max(best, static_cast<int>(len));
  }
  return best;
}

// Random blocks repeated at a distance of exactly one dictionary, just out
// of reach, and at a few nearer ones, with text between.
Bytes repeatsAtTheDictionarysEdge() {
  const Bytes block = randomBytes(kDict, 7);
  Bytes data = block;
  data.insert(data.end(), block.begin(), block.end());     // distance kDict
  const Bytes text = sampleText(3000);
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0x55);
  data.insert(data.end(), data.end() - kDict - 1, data.end() - 1);  // distance kDict + 1
  data.insert(data.end(), block.begin(), block.begin() + 2000);     // near and far copies
  data.insert(data.end(), text.begin(), text.end());
  return data;
}

void expectTheLongestMatchesInReach(lh::MatchFinder::Kind kind, int chainedBytes) {
  const Bytes data = repeatsAtTheDictionarysEdge();
  VectorSource in(data, 5000);
  lh::MatchFinder finder(kind, kDictBits, 15, lh::kParserLookahead, in);
  uint32_t pos = finder.start();
  finder.fill(pos, lh::kParserLookahead);
  int found = 0, atTheEdge = 0;
  for (; pos < finder.end(); ++pos) {
    if (finder.end() - pos <= static_cast<uint32_t>(lh::kMaxMatch)) pos -= finder.fill(pos, lh::kParserLookahead);
    if (finder.end() - pos < static_cast<uint32_t>(lh::kMinMatch)) break;
    const size_t i = pos - finder.start();
    uint32_t offset = 0;
    const int len = finder.longest(pos, 1 << 30, lh::kMaxMatch, offset);
    const int expected = longestInReach(data, i);
    if (expected >= chainedBytes) {
      ASSERT_EQ(len, expected) << "at " << i;
    } else {
      ASSERT_LE(len, expected) << "at " << i;
    }
    if (len > 0) {
      ASSERT_LT(offset, kDict) << "at " << i;
      ASSERT_TRUE(std::equal(data.begin() + i, data.begin() + i + len, data.begin() + i - offset - 1)) << "at " << i;
      ++found;
      if (offset == kDict - 1) ++atTheEdge;
    }
  }
  EXPECT_GT(found, 10000);
  EXPECT_GT(atTheEdge, 1000) << "the fixture no longer reaches the last position in reach";
}

TEST(MatchFinder, AnUnboundedChainWalkFindsTheLongestMatchInReach) {
  expectTheLongestMatchesInReach(lh::MatchFinder::Kind::kChains, 4);
}

TEST(MatchFinder, AnUnboundedLongChainWalkFindsTheLongestMatchInReach) {
  expectTheLongestMatchesInReach(lh::MatchFinder::Kind::kLongChains, 6);
}

}  // namespace
}  // namespace ravolk::unlha::test
