#include "unlha/codec/MatchFinder.h"

#include <algorithm>

namespace ravolk::unlha::lh {
namespace {

constexpr size_t kReadChunk = 128 * 1024;

// The number of equal bytes at a and b, at most `limit`. Reads up to 7
// bytes past the limit: the window keeps slack for that.
inline int matchLength(const uint8_t* a, const uint8_t* b, int limit) {
  int len = 0;
  while (true) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) {
      len += __builtin_ctzll(x ^ y) >> 3;
      return len < limit ? len : std::max(limit, 0);
    }
    len += 8;
    if (len >= limit) return std::max(limit, 0);
  }
}

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

MatchFinder::MatchFinder(Kind kind, int dictBits, int hashBits, size_t lookahead, ByteSource& in,
                         uint32_t rebaseAbove)
    : kind_(kind),
      longChains_(kind == Kind::kLongChains),
      dictSize_(1u << dictBits),
      mask_((1u << dictBits) - 1),
      // A tree keeps two dictionaries of slots, so that the slot of a node
      // still in reach is never taken by a new one.
      slotMask_(kind == Kind::kTrees ? (2u << dictBits) - 1 : (1u << dictBits) - 1),
      hashBits_(hashBits),
      rebaseAbove_(rebaseAbove),
      lookahead_(lookahead),
      in_(&in),
      // History, the caller's lookahead, room to read into, and slack for
      // the 8-byte compares and hash loads at the end.
      buf_(dictSize_ + lookahead + 2 * kReadChunk + kSlack),
      head_(size_t{1} << hashBits, 0),
      prev_((kind == Kind::kTrees ? 2 : kChainLinks) * (size_t{slotMask_} + 1), 0),
      head3_(size_t{1} << kHash3Bits, 0),
      head4_(longChains_ ? size_t{1} << kHash4Bits : 0, 0) {}

uint32_t MatchFinder::fill(uint32_t pos, size_t need) {
  uint32_t delta = 0;
  const size_t capacity = buf_.size() - kSlack;
  while (!ended_ && end_ - pos < need) {
    if (capacity - (end_ - base_) < kReadChunk) {
      // Drop what lies beyond the dictionary's reach.
      const uint32_t keepFrom = pos - base_ > dictSize_ ? pos - dictSize_ : base_;
      std::memmove(buf_.data(), at(keepFrom), end_ - keepFrom);
      base_ = keepFrom;
      if (base_ > rebaseAbove_) {
        const uint32_t d = rebase();
        delta += d;
        pos -= d;
      }
    }
    uint8_t* dst = buf_.data() + (end_ - base_);
    const size_t got = in_->read(dst, capacity - (end_ - base_));
    if (got == 0) {
      // The hash loads at the last positions read past the end: what lies
      // there must be the same for every stream, not what the window kept
      // of the stream before.
      std::memset(dst, 0, 16);
      ended_ = true;
      break;
    }
    crc_ = crc16(crc_, dst, got);
    bytesRead_ += got;
    end_ += static_cast<uint32_t>(got);
  }
  return delta;
}

void MatchFinder::restart(ByteSource& in) {
  in_ = &in;
  ended_ = false;
  bytesRead_ = 0;
  crc_ = 0;
  flushRunNode();  // the last stream's run ends with it
  runFrom_ = runTo_ = 0;
  // One dictionary past the last byte of the stream before: out of reach.
  start_ = base_ = end_ = end_ + dictSize_ + 1;
  if (base_ > rebaseAbove_) {
    rebase();
    start_ = base_;
  }
}

uint32_t MatchFinder::rebase() {
  flushRunNode();
  // A whole number of slot cycles, so that prev_'s slots stay put.
  const uint32_t d = (base_ - kStart) & ~slotMask_;
  for (uint32_t& v : head_) v = v >= base_ ? v - d : 0;
  for (uint32_t& v : prev_) v = v >= base_ ? v - d : 0;
  for (uint32_t& v : head3_) v = v >= base_ ? v - d : 0;
  for (uint32_t& v : head4_) v = v >= base_ ? v - d : 0;
  base_ -= d;
  end_ -= d;
  runFrom_ = runTo_ = 0;
  return d;
}

bool MatchFinder::extendRun(uint32_t pos, uint32_t need) {
  if (pos <= runFrom_ || pos >= runTo_) {
    flushRunNode();  // its bucket belongs to the run that ended
    if (pos <= base_ || pos >= end_ || *at(pos) != *at(pos - 1)) return false;
    runFrom_ = pos - 1;
    runTo_ = pos;
  }
  // Take in what has been read since; this stops at once where the run ends.
  if (runTo_ - pos < need && runTo_ < end_) {
    runTo_ += static_cast<uint32_t>(matchLength(at(runTo_), at(runTo_ - 1), static_cast<int>(end_ - runTo_)));
  }
  return true;
}

// Reports each candidate that is longer than all nearer ones, as
// onMatch(length, candidate); stops when onMatch returns false.
template <bool kLong, typename OnMatch>
void MatchFinder::walk(uint32_t pos, int maxChain, int nice, OnMatch onMatch) {
  uint32_t near3, near4, cand;
  insertHeads<kLong>(pos, kSearchAhead, near3, near4, cand);
  const int limit = limitAt(pos);
  if (nice > limit) nice = limit;
  const uint32_t minPos = pos - dictSize_;
  const uint8_t* s = at(pos);
  int best = kMinMatch - 1;

  // The nearest 3-byte match first, and with long chains the nearest
  // 4-byte one: the chains leave them out.
  if (near3 >= minPos && near3 < pos) {
    const int len = matchLength(s, at(near3), limit);
    if (len >= kMinMatch) {
      best = len;
      if (!onMatch(len, near3) || len >= nice) return;
    }
  }
  if (kLong && near4 != near3 && near4 >= minPos && near4 < pos) {
    const int len = matchLength(s, at(near4), limit);
    if (len > best) {
      best = len;
      if (!onMatch(len, near4) || len >= nice) return;
    }
  }
  // A candidate longer than `best` agrees on bytes 0..best, so one compare
  // of the four bytes that end at `best` (of the first three while there is
  // no match yet) skips most others without counting their length.
  const uint32_t* nodes = prev_.data();
  const uint32_t mask = mask_;
  uint32_t tail = best >= 3 ? load32(s + best - 3) : load32(s) & 0xFFFFFF;
  // False when the walk is over.
  auto look = [&](uint32_t c) {
    const uint8_t* bytes = s - (pos - c);
    const bool maybeLonger =
        best >= 3 ? load32(bytes + best - 3) == tail : (load32(bytes) & 0xFFFFFF) == tail;
    if (maybeLonger) {
      const int len = matchLength(s, bytes, limit);
      if (len > best) {
        best = len;
        if (!onMatch(len, c) || len >= nice) return false;
        tail = load32(s + best - 3);
      }
    }
    // The oldest position in reach shares its slot with pos, which has just
    // taken it: the chain goes no further.
    return c != minPos;
  };
  while (cand >= minPos && maxChain-- > 0) {
    uint32_t links[kChainLinks];
    std::memcpy(links, &nodes[kChainLinks * (cand & mask)], sizeof links);
    if (!look(cand)) return;
    for (int k = 0; k + 1 < kChainLinks; ++k)
      if (links[k] < minPos || maxChain-- <= 0 || !look(links[k])) return;
    cand = links[kChainLinks - 1];
  }
}

void MatchFinder::insertRange(uint32_t from, uint32_t to, int depth) {
  if (to > end_ - (kMinMatch - 1)) to = end_ - (kMinMatch - 1);
  if (kind_ == Kind::kTrees) {
    for (uint32_t p = from; p < to; ++p) insert(p, depth);
  } else if (longChains_) {
    insertRangeInChains<true>(from, to);
  } else {
    insertRangeInChains<false>(from, to);
  }
}

template <bool kLong>
void MatchFinder::insertRangeInChains(uint32_t from, uint32_t to) {
  // A whole batch is hashed even when fewer positions are left (most
  // matches are short), so that the loop has no data-dependent exit; the
  // window keeps slack for those loads.
  uint32_t h[kInsertBatch], h3[kInsertBatch], h4[kInsertBatch];
  uint32_t* heads = head_.data();
  uint32_t* heads3 = head3_.data();
  uint32_t* heads4 = head4_.data();
  for (uint32_t p = from; p < to;) {
    const uint32_t n = std::min(kInsertBatch, to - p);
#pragma GCC unroll 8
    for (uint32_t k = 0; k < kInsertBatch; ++k) {
      const uint32_t v = load32(at(p + k));
      h[k] = chainHash<kLong>(p + k);
      h3[k] = hash3(v);
      if constexpr (kLong) h4[k] = hash4Near(v);
      prefetch(&heads[h[k]]);
    }
    for (uint32_t k = 0; k < n; ++k, ++p) {
      link(p, heads[h[k]]);
      heads[h[k]] = p;
      heads3[h3[k]] = p;
      if constexpr (kLong) heads4[h4[k]] = p;
    }
  }
  prefetchChainHeads<kLong>(to);  // where the parser searches next
}

int MatchFinder::longest(uint32_t pos, int maxChain, int nice, uint32_t& offset) {
  int best = 0;
  walkChain(pos, maxChain, nice, [&](int len, uint32_t cand) {
    best = len;
    offset = pos - cand - 1;
    return true;
  });
  return best;
}

int MatchFinder::treeWalk(uint32_t pos, int depth, Match* out, int nice) {
  flushRunNode();
  uint32_t v;
  std::memcpy(&v, at(pos), 4);
  const uint32_t bucket = treeBucket(v);
  prefetchHeads(pos + kSearchAhead);
  uint32_t cand = head_[bucket];
  head_[bucket] = pos;

  const int limit = std::min(limitAt(pos), nice);
  const uint32_t minPos = pos - dictSize_;
  const uint8_t* s = at(pos);
  // The new node becomes the root: strings below it go to its left
  // (smaller), strings above to its right.
  uint32_t* smaller = &prev_[2 * (pos & slotMask_)];
  uint32_t* larger = smaller + 1;
  int smallerLen = 0, largerLen = 0;  // bytes known equal on each side
  // Inside a run of one byte, a candidate in the same run is the run's byte
  // as far as pos's part of the run goes, and one byte further.
  const int runLength = inRun(pos, static_cast<uint32_t>(limit))
                            ? static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(limit), runTo_ - pos))
                            : 0;
  int best = kMinMatch - 1;
  int n = 0;
  while (true) {
    if (cand < minPos || depth-- <= 0) {
      *smaller = *larger = 0;
      return n;
    }
    uint32_t* pair = &prev_[2 * (cand & slotMask_)];
    const uint8_t* c = at(cand);
    int len;
    if (runLength > 0 && cand >= runFrom_) {
      len = runLength;
    } else {
      len = std::min(smallerLen, largerLen);
      len += matchLength(s + len, c + len, limit - len);
    }
    if (len > best) {
      best = len;
      if (out) out[n++] = Match{len, pos - cand - 1};
    }
    if (len >= limit) {
      // Equal as far as we look: the new node takes this one's place.
      *smaller = pair[0];
      *larger = pair[1];
      return n;
    }
    if (c[len] < s[len]) {
      *smaller = cand;
      smaller = &pair[1];
      cand = *smaller;
      smallerLen = len;
    } else {
      *larger = cand;
      larger = &pair[0];
      cand = *larger;
      largerLen = len;
    }
  }
}

int MatchFinder::all(uint32_t pos, int effort, int nice, Match* out) {
  if (kind_ == Kind::kTrees) {
    const int n = treeWalk(pos, effort, out, nice);
    if (n > 0 && out[n - 1].length >= nice) {
      // The tree looks no further than `nice`; the match may go on.
      Match& m = out[n - 1];
      const int limit = limitAt(pos);
      m.length += matchLength(at(pos) + m.length, at(pos - m.offset - 1) + m.length, limit - m.length);
    }
    return n;
  }
  const int maxChain = effort;
  int n = 0;
  walkChain(pos, maxChain, nice, [&](int len, uint32_t cand) {
    out[n++] = Match{len, pos - cand - 1};
    return true;
  });
  return n;
}

}  // namespace ravolk::unlha::lh
