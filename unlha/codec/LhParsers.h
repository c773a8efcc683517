// Parsers: they walk the data with the match finder and hand literals and
// matches to the block queue.
#pragma once

#include "unlha/codec/BitWriter.h"
#include "unlha/codec/BlockQueue.h"
#include "unlha/codec/MatchFinder.h"

namespace ravolk::unlha::lh {

struct ParserTuning {
  int hashBits;
  int maxChain;   // candidates looked at per position (trees: levels descended)
  int goodLen;    // lazy: a match this long already cuts the next search;
                  // price-based: no search inside a match this long (0: never skip)
  int maxLazy;    // lazy: a match this long is taken without looking further
  int nice;       // a match this long ends the search
  int secondLookBelow;  // lazy: a match shorter than this is also weighed
                        // against the best one two positions on (0: never)
  int secondLookChain;  // candidates looked at for that one
  bool optimal;   // price-based parse instead of lazy matching
  MatchFinder::Kind finder;  // (long chains and trees: the price-based parse only)
};

// The tuning of an effort (out of range: the method's default).
ParserTuning parserTuning(const LhMethod& method, int effort = 0);

// Bytes of data the parsers need ahead of the current position.
constexpr size_t kParserLookahead = 8192 + 2 * kMaxMatch;

// The whole encoder over a given match finder (lhEncode's body).
EncodeResult encodeStream(const LhMethod& method, const ParserTuning& tuning, MatchFinder& finder,
                          ByteSink& out, uint64_t limit, bool giveUpIfNotShrinking = false);

void parseLazy(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
               const ParserTuning& tuning);
void parseOptimal(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
                  const ParserTuning& tuning);

}  // namespace ravolk::unlha::lh
