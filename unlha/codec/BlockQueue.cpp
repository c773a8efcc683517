#include "unlha/codec/BlockQueue.h"

#include <algorithm>
#include <cmath>

#include "unlha/codec/EncoderTables.h"

namespace ravolk::unlha::lh {
namespace {

// Tokens always kept back for the next block, so that the last block is
// never a short remainder. A block of this many codes with two or more
// C symbols is well over 64 bits.
constexpr size_t kHoldBack = 256;
// A last block shorter than this may be refused by libarchive.
constexpr uint64_t kMinLastBlockBits = 64;

// Bits a block of these counts takes, near enough to compare cuts: the
// entropy of its symbols, the positions' extra bits, and about four bits per
// code length sent.
double estimatedBits(const BlockStats& s, int np) {
  auto entropy = [](const uint32_t* f, int n, int& used) {
    double total = 0, sum = 0;
    used = 0;
    for (int i = 0; i < n; ++i) {
      if (!f[i]) continue;
      ++used;
      total += f[i];
      sum += f[i] * std::log2(static_cast<double>(f[i]));
    }
    return total > 0 ? total * std::log2(total) - sum : 0.0;
  };
  int cUsed, pUsed;
  double bits = entropy(s.c, kNC, cUsed) + entropy(s.p, np, pUsed);
  for (int p = 2; p < np; ++p) bits += static_cast<double>(s.p[p]) * (p - 1);
  return bits + 4.0 * (cUsed + pUsed) + 100;
}

}  // namespace

BlockQueue::BlockQueue(const LhMethod& method, BitWriter& out, bool giveUpIfNotShrinking)
    : method_(method),
      out_(out),
      tokens_(threadEncoderTables() ? threadEncoderTables()->tokens : ownTokens_),
      probing_(giveUpIfNotShrinking) {
  tokens_.clear();
  tokens_.reserve(kMaxBlockCodes);
}

// Already compressed data (JPEG, PNG, gzip, packages) costs the parser its
// slowest path and ends up stored anyway: when its first kProbeFirstBytes
// do not shrink at all (code tables included), or its first kProbeBytes do
// not save a sixty-fourth, the rest is not worth trying. Most such files are
// small, hence the first, early look. The decisions depend only on the
// data, like every other choice of the encoder.
void BlockQueue::probe(Token t) {
  probed_ += t.symbol < 256 ? 1 : t.symbol - 256 + kMinMatch;
  const bool firstLook = !firstLookDone_ && probed_ >= kProbeFirstBytes;
  if (!firstLook && probed_ < kProbeBytes) return;
  const uint64_t bits = out_.bits() + BlockPlan(method_, tokens_.data(), tokens_.size()).bits();
  if (firstLook) {
    firstLookDone_ = true;
    if (bits >= probed_ * 8) out_.giveUp();
    return;
  }
  probing_ = false;
  if (bits * 64 >= probed_ * 8 * 63) out_.giveUp();
}

void BlockQueue::writeBlock(const Token* tokens, size_t count) {
  BlockPlan(method_, tokens, count).write(out_);
  ++blocksWritten_;
}

// The buffer is full: write its first part. A shorter block pays when the
// statistics change inside the buffer, so every cut at a sixteenth is
// priced (from running counts, without another pass over the tokens).
void BlockQueue::writeSome() {
  constexpr size_t kParts = 16;
  const size_t n = tokens_.size();
  const Token* t = tokens_.data();
  BlockStats upTo[kParts + 1];
  for (size_t k = 1; k <= kParts; ++k) {
    upTo[k] = upTo[k - 1];
    upTo[k].add(t + n * (k - 1) / kParts, n * k / kParts - n * (k - 1) / kParts);
  }
  const int np = method_.np;
  size_t best = 0;  // 0: no cut pays, write all but the held-back tokens
  double bestBits = estimatedBits(upTo[kParts], np);
  for (size_t k = 1; k < kParts; ++k) {
    const double bits = estimatedBits(upTo[k], np) + estimatedBits(upTo[kParts].minus(upTo[k]), np);
    if (bits < bestBits) {
      bestBits = bits;
      best = k;
    }
  }
  const size_t cut = best ? n * best / kParts : n - kHoldBack;
  if (best) {
    BlockPlan(method_, upTo[best], t, cut).write(out_);
    ++blocksWritten_;
  } else {
    writeBlock(t, cut);
  }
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
