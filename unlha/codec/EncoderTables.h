// What a thread's ThreadEncoderTables holds, for the encoder's parts.
#pragma once

#include <memory>
#include <vector>

#include "unlha/codec/BlockWriter.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/MatchFinder.h"

namespace ravolk::unlha {

struct ThreadEncoderTables::Tables {
  std::unique_ptr<lh::MatchFinder> finders[3];  // by MatchFinder::Kind
  std::vector<lh::Token> tokens;
};

namespace lh {
// The tables of the calling thread, or null when it keeps none.
ThreadEncoderTables::Tables* threadEncoderTables();
}  // namespace lh

}  // namespace ravolk::unlha
