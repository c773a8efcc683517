// The -lh5-/-lh6-/-lh7- encoder: a hash-chain match finder, a parser that
// turns the data into literals and matches, and the block queue that writes
// them with static Huffman tables.
#include <algorithm>
#include <memory>

#include "unlha/codec/BitWriter.h"
#include "unlha/codec/BlockQueue.h"
#include "unlha/codec/EncoderTables.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"
#include "unlha/codec/LhParsers.h"
#include "unlha/codec/MatchFinder.h"

namespace ravolk::unlha {

using namespace lh;

namespace lh {

EncodeResult encodeStream(const LhMethod& method, const ParserTuning& tuning, MatchFinder& finder,
                          ByteSink& out, uint64_t limit, bool giveUpIfNotShrinking) {
  BitWriter bits(out, limit);
  BlockQueue blocks(method, bits, giveUpIfNotShrinking);
  if (tuning.optimal) {
    parseOptimal(finder, blocks, bits, tuning);
  } else {
    parseLazy(finder, blocks, bits, tuning);
  }

  EncodeResult r;
  r.originalSize = finder.bytesRead();
  r.crc = finder.crc();
  if (!bits.stopped()) {
    const uint32_t tail = static_cast<uint32_t>(std::min<uint64_t>(r.originalSize, kMaxMatch));
    blocks.finish(finder.at(finder.end() - tail), tail);
    bits.finish();
  }
  r.packedSize = bits.bits() / 8;
  r.overLimit = bits.overLimit();
  r.ok = !bits.stopped();
  return r;
}

}  // namespace lh

namespace {

// A plain pointer (no destructor to run at thread exit, which would keep the
// library from being unloaded); the ThreadEncoderTables owns the tables.
thread_local ThreadEncoderTables::Tables* currentTables = nullptr;

}  // namespace

ThreadEncoderTables::ThreadEncoderTables()
    : tables_(std::make_unique<Tables>()), previous_(currentTables) {
  currentTables = tables_.get();
}

ThreadEncoderTables::~ThreadEncoderTables() { currentTables = previous_; }

namespace lh {
ThreadEncoderTables::Tables* threadEncoderTables() { return currentTables; }
}  // namespace lh

namespace {

// The thread's finder of this kind, restarted on `in`, or a new one (kept in
// the thread's tables when it has some, else in `own`).
MatchFinder& finderFor(const LhMethod& method, const ParserTuning& tuning, ByteSource& in,
                       std::unique_ptr<MatchFinder>& own) {
  const MatchFinder::Kind kind = tuning.finder;
  std::unique_ptr<MatchFinder>& finder = currentTables ? currentTables->finders[static_cast<int>(kind)] : own;
  if (finder && finder->serves(kind, method.dictBits, tuning.hashBits, kParserLookahead)) {
    finder->restart(in);
  } else {
    finder.reset();  // free the old tables before taking new ones
    finder = std::make_unique<MatchFinder>(kind, method.dictBits, tuning.hashBits, kParserLookahead, in);
  }
  return *finder;
}

}  // namespace

EncodeResult lhEncode(const LhMethod& method, ByteSource& in, ByteSink& out,
                      const EncodeOptions& options) {
  if (!isLhMethod(method)) return EncodeResult{};
  const ParserTuning tuning = parserTuning(method, options.effort);
  std::unique_ptr<MatchFinder> own;
  MatchFinder& finder = finderFor(method, tuning, in, own);
  return encodeStream(method, tuning, finder, out, options.limit, options.giveUpIfNotShrinking);
}

}  // namespace ravolk::unlha
