#include "unlha/codec/LhParsers.h"

namespace ravolk::unlha::lh {

void parseOptimal(MatchFinder& finder, BlockQueue& blocks, const BitWriter& bits,
                  const ParserTuning& tuning) {
  parseLazy(finder, blocks, bits, tuning);
}

}  // namespace ravolk::unlha::lh
