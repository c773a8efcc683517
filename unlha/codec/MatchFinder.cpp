#include "unlha/codec/MatchFinder.h"

namespace ravolk::unlha::lh {
namespace {

constexpr size_t kReadChunk = 128 * 1024;

inline int matchLength(const uint8_t* a, const uint8_t* b, int limit) {
  int len = 0;
  while (len + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) return len + (__builtin_ctzll(x ^ y) >> 3);
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

}  // namespace

MatchFinder::MatchFinder(int dictBits, int hashBits, size_t lookahead, ByteSource& in,
                         uint32_t rebaseAbove)
    : dictSize_(1u << dictBits),
      mask_((1u << dictBits) - 1),
      hashBits_(hashBits),
      rebaseAbove_(rebaseAbove),
      in_(in),
      // History, the caller's lookahead, room to read into, and slack for
      // the 8-byte compares and hash loads at the end.
      buf_(dictSize_ + lookahead + 2 * kReadChunk + 16),
      head_(size_t{1} << hashBits, 0),
      prev_(dictSize_, 0),
      head3_(size_t{1} << kHash3Bits, 0) {}

uint32_t MatchFinder::fill(uint32_t pos, size_t need) {
  uint32_t delta = 0;
  const size_t capacity = buf_.size() - 16;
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
    const size_t got = in_.read(dst, capacity - (end_ - base_));
    if (got == 0) {
      ended_ = true;
      break;
    }
    crc_ = crc16(crc_, dst, got);
    bytesRead_ += got;
    end_ += static_cast<uint32_t>(got);
  }
  return delta;
}

uint32_t MatchFinder::rebase() {
  // A whole number of dictionaries, so that prev_'s slots stay put.
  const uint32_t d = (base_ - kStart) & ~mask_;
  for (uint32_t& v : head_) v = v >= base_ ? v - d : 0;
  for (uint32_t& v : prev_) v = v >= base_ ? v - d : 0;
  for (uint32_t& v : head3_) v = v >= base_ ? v - d : 0;
  base_ -= d;
  end_ -= d;
  return d;
}

// Reports each candidate that is longer than all nearer ones, as
// onMatch(length, candidate); stops when onMatch returns false.
template <typename OnMatch>
void MatchFinder::walk(uint32_t pos, int maxChain, int nice, OnMatch onMatch) {
  uint32_t near3, cand;
  insertHeads(pos, near3, cand);
  const int limit = limitAt(pos);
  if (nice > limit) nice = limit;
  const uint32_t minPos = pos - dictSize_;
  const uint8_t* s = at(pos);
  int best = kMinMatch - 1;

  // The nearest 3-byte match first: chains only hold 4-byte agreements.
  if (near3 >= minPos && near3 < pos) {
    const int len = matchLength(s, at(near3), limit);
    if (len >= kMinMatch) {
      best = len;
      if (!onMatch(len, near3) || len >= nice) return;
    }
  }
  while (cand >= minPos && maxChain-- > 0) {
    const uint8_t* c = at(cand);
    if (c[best] == s[best] && c[0] == s[0]) {
      const int len = matchLength(s, c, limit);
      if (len > best) {
        best = len;
        if (!onMatch(len, cand) || len >= nice) return;
      }
    }
    const uint32_t next = prev_[cand & mask_];
    if (next >= cand) return;  // the slot was reused by a later position
    cand = next;
  }
}

int MatchFinder::longest(uint32_t pos, int maxChain, int nice, uint32_t& offset) {
  int best = 0;
  walk(pos, maxChain, nice, [&](int len, uint32_t cand) {
    best = len;
    offset = pos - cand - 1;
    return true;
  });
  return best;
}

int MatchFinder::all(uint32_t pos, int maxChain, int nice, Match* out) {
  int n = 0;
  walk(pos, maxChain, nice, [&](int len, uint32_t cand) {
    out[n++] = Match{len, pos - cand - 1};
    return true;
  });
  return n;
}

}  // namespace ravolk::unlha::lh
