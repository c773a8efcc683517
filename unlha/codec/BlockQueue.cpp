#include "unlha/codec/BlockQueue.h"

#include <algorithm>

namespace ravolk::unlha::lh {
namespace {

// Tokens always kept back for the next block, so that the last block is
// never a short remainder. A block of this many codes with two or more
// C symbols is well over 64 bits.
constexpr size_t kHoldBack = 256;
// A last block shorter than this may be refused by libarchive.
constexpr uint64_t kMinLastBlockBits = 64;

}  // namespace

BlockQueue::BlockQueue(const LhMethod& method, BitWriter& out) : method_(method), out_(out) {
  tokens_.reserve(kMaxBlockCodes);
}

void BlockQueue::writeBlock(const Token* tokens, size_t count) {
  BlockPlan(method_, tokens, count).write(out_);
  ++blocksWritten_;
}

// The buffer is full: write its first part. A shorter block pays when the
// statistics change inside the buffer; try a few cut points.
void BlockQueue::writeSome() {
  const size_t n = tokens_.size();
  const Token* t = tokens_.data();
  size_t cut = n - kHoldBack;
  uint64_t bestBits = BlockPlan(method_, t, n).bits();
  for (size_t k = 1; k < 8; ++k) {
    const size_t at = n * k / 8;
    const uint64_t bits = BlockPlan(method_, t, at).bits() + BlockPlan(method_, t + at, n - at).bits();
    if (bits < bestBits) {
      bestBits = bits;
      cut = at;
    }
  }
  writeBlock(t, cut);
  tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(cut));
}

void BlockQueue::finish(const uint8_t* tail, size_t tailSize) {
  if (tokens_.empty()) return;  // empty data: an empty stream
  if (blocksWritten_ > 0 && BlockPlan(method_, tokens_.data(), tokens_.size()).bits() < kMinLastBlockBits) {
    if (tokens_.size() > 4 * kHoldBack) {
      // Keep the rewrite below the block size limit.
      const size_t cut = tokens_.size() - kHoldBack;
      writeBlock(tokens_.data(), cut);
      tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    avoidTinyLastBlock(tail, tailSize);
  }
  writeBlock(tokens_.data(), tokens_.size());
}

// A last block under 64 bits holds kHoldBack or more copies of one symbol
// whose codes take no bits (a run). Spelling its end differently gives the
// block a second symbol, and real code tables.
bool BlockQueue::avoidTinyLastBlock(const uint8_t* tail, size_t tailSize) {
  const Token last = tokens_.back();
  if (last.symbol < 256) {
    // Literals of one byte: the last three become a match of the byte before.
    if (tokens_.size() < 4) return false;
    tokens_.resize(tokens_.size() - 3);
    tokens_.push_back(matchToken(kMinMatch, 0));
    return true;
  }
  // Matches of one length: the last one becomes literals.
  const size_t len = last.symbol - 256 + kMinMatch;
  if (len > tailSize) return false;
  tokens_.pop_back();
  for (size_t i = tailSize - len; i < tailSize; ++i) tokens_.push_back(literalToken(tail[i]));
  return true;
}

}  // namespace ravolk::unlha::lh
