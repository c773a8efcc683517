// The encoder's sliding window and match finder, in one of three forms.
//
// Positions are absolute (they start past one dictionary so that 0 can mean
// "none" and can never be within reach), and the window keeps a dictionary
// of history behind the current position.
//
// Chains (quick, for lazy matching) link positions of equal 4-byte hash, so
// that a walk does not waste its steps on the many places where only three
// bytes agree; the nearest 3-byte match comes from a table of its own.
//
// Long chains (for the price-based parse over chains) link positions of
// equal 6-byte hash: in text most 4-byte agreements go no further, and a
// walk that skips them reaches the long matches in fewer steps. What they
// leave out is mostly the nearest 4- and 3-byte matches, and those come from
// tables of their own. A long chain's hash reads 8 bytes: the caller keeps
// that much data ahead of every position it adds until the input ends.
//
// Trees (thorough, for the price-based parse) keep the positions of one
// 3-byte hash as a binary search tree ordered by the bytes that follow, so
// that a short descent meets the longest matches wherever they are.
//
// Runs of one byte (a sparse file's zeros) would cost a tree a full-length
// compare at every position; the finder keeps the extent of the current run
// instead, so that a match between two positions inside it is known at
// once, and the run is scanned only once as it is read.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {

struct Match {
  int length;
  uint32_t offset;  // distance - 1
};

class MatchFinder {
 public:
  // Positions are moved down once the window's start passes `rebaseAbove`.
  enum class Kind { kChains, kLongChains, kTrees };
  MatchFinder(Kind kind, int dictBits, int hashBits, size_t lookahead, ByteSource& in,
              uint32_t rebaseAbove = 0xC0000000u);

  // Where the data begins.
  uint32_t start() const { return start_; }
  // Takes the next stream from `in`, keeping the tables: every position they
  // hold lies out of the new stream's reach, so the stream is encoded as by a
  // new finder, without the cost of clearing and faulting in its tables.
  void restart(ByteSource& in);
  // True when this finder serves these parameters.
  bool serves(Kind kind, int dictBits, int hashBits, size_t lookahead) const {
    return kind == kind_ && (1u << dictBits) == dictSize_ && hashBits == hashBits_ &&
           lookahead == lookahead_;
  }
  // Makes the bytes [pos, pos + need) available unless the input ends
  // first. May move positions down to keep them in 32 bits: returns the
  // amount to subtract from every position the caller holds.
  uint32_t fill(uint32_t pos, size_t need);
  uint32_t end() const { return end_; }  // one past the last byte read
  bool inputEnded() const { return ended_; }
  const uint8_t* at(uint32_t pos) const { return buf_.data() + (pos - base_); }

  uint64_t bytesRead() const { return bytesRead_; }
  uint16_t crc() const { return crc_; }

  // Adds pos to the index (needs three bytes at pos). `depth` bounds the
  // work of a tree insertion.
  void insert(uint32_t pos, int depth = 0) {
    if (kind_ == Kind::kTrees) {
      if (depth <= 0 || !takeRunNodesPlace(pos)) treeWalk(pos, depth, nullptr);
      return;
    }
    if (longChains_) {
      insertInChains<true>(pos);
    } else {
      insertInChains<false>(pos);
    }
  }

  // Adds the positions [from, to) that have three bytes, as insert() one by
  // one would. Chains hash a few positions ahead of linking them, so that
  // the waits for their heads overlap.
  void insertRange(uint32_t from, uint32_t to, int depth = 0);

  // Chains: adds pos and returns the longest earlier match (0 if none of at
  // least kMinMatch), looking at up to maxChain candidates and stopping at a
  // length of `nice`.
  int longest(uint32_t pos, int maxChain, int nice, uint32_t& offset);

  // Adds pos and lists matches in increasing length, each longer than those
  // met before it (chains: nearer ones). Chains look at up to `effort`
  // candidates, trees descend `effort` levels. A match of `nice` ends the
  // search; its length is then extended as far as the bytes agree. Returns
  // their number (at most kMaxMatch - kMinMatch + 1).
  int all(uint32_t pos, int effort, int nice, Match* out);

 private:
  static constexpr uint32_t kStart = (1u << 16) + 1;  // beyond any dictionary

  uint32_t hash4(uint32_t v) const { return (v * 0x9E3779B1u) >> (32 - hashBits_); }
  uint32_t hash6(uint64_t v) const {
    return static_cast<uint32_t>(((v << 16) * 0x9E3779B97F4A7C15ull) >> (64 - hashBits_));
  }
  // The chain of the bytes at pos. (The kind of chains is a template
  // argument in the code of every position, a test of longChains_ outside.)
  template <bool kLong>
  uint32_t chainHash(uint32_t pos) const {
    if constexpr (kLong) {
      uint64_t v;
      std::memcpy(&v, at(pos), 8);
      return hash6(v);
    }
    uint32_t v;
    std::memcpy(&v, at(pos), 4);
    return hash4(v);
  }
  // A tree's bucket: the first three bytes, over all of the hash bits.
  uint32_t treeBucket(uint32_t v) const { return ((v & 0xFFFFFF) * 0x9E3779B1u) >> (32 - hashBits_); }
  static uint32_t hash3(uint32_t v) { return ((v & 0xFFFFFF) * 0x9E3779B1u) >> (32 - kHash3Bits); }
  static uint32_t hash4Near(uint32_t v) { return (v * 0x9E3779B1u) >> (32 - kHash4Bits); }
  // The hash heads are the one random access of every position: asking for
  // those of a position a little ahead hides the wait for them. Positions
  // are searched one after another; inserts inside a match are quicker, so
  // they ask further ahead. (Bytes past the end are only a useless hint.)
  static constexpr uint32_t kSearchAhead = 1, kInsertAhead = 4;
  void prefetchHeads(uint32_t pos) const {
    if (kind_ == Kind::kTrees) {
      uint32_t v;
      std::memcpy(&v, at(pos), 4);
      prefetch(&head_[treeBucket(v)]);
    } else if (longChains_) {
      prefetchChainHeads<true>(pos);
    } else {
      prefetchChainHeads<false>(pos);
    }
  }
  template <bool kLong>
  void prefetchChainHeads(uint32_t pos) const {
    uint32_t v;
    std::memcpy(&v, at(pos), 4);
    prefetch(&head_[chainHash<kLong>(pos)]);
    prefetch(&head3_[hash3(v)]);
    if constexpr (kLong) prefetch(&head4_[hash4Near(v)]);
  }
  // GCC 12 compiles __builtin_prefetch here to nothing (the address comes
  // from the window's bytes), so x86 gets the instruction itself.
  static void prefetch(const uint32_t* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
  }
  // Inserts pos and gives what it found before pos: the nearest 3-byte
  // match, the nearest 4-byte one (long chains only, else 0) and the head of
  // its chain. The heads of pos + ahead are asked for.
  template <bool kLong>
  void insertHeads(uint32_t pos, uint32_t ahead, uint32_t& near3, uint32_t& near4, uint32_t& chain) {
    uint32_t v;
    std::memcpy(&v, at(pos), 4);
    const uint32_t h = chainHash<kLong>(pos), h3 = hash3(v);
    prefetchChainHeads<kLong>(pos + ahead);
    chain = head_[h];
    near3 = head3_[h3];
    near4 = 0;
    if constexpr (kLong) {
      const uint32_t h4 = hash4Near(v);
      near4 = head4_[h4];
      head4_[h4] = pos;
    }
    link(pos, chain);
    head_[h] = pos;
    head3_[h3] = pos;
  }
  template <bool kLong>
  void insertInChains(uint32_t pos) {
    uint32_t near3, near4, chain;
    insertHeads<kLong>(pos, kInsertAhead, near3, near4, chain);
  }
  template <bool kLong>
  void insertRangeInChains(uint32_t from, uint32_t to);
  // A chain's node holds the next kChainLinks positions of the chain, so
  // that a walk takes that many steps per wait for memory. They stay true
  // while the node is in reach: a slot is only taken again by the position
  // one dictionary later, and then the old one is out of reach. (Links
  // past one out of reach are of no use and never followed.) More than one
  // link made long walks quicker and short ones with many inserts slower,
  // by no more than the noise on a busy machine: one, for the memory.
  static constexpr int kChainLinks = 1;
  void link(uint32_t pos, uint32_t next) {
    const uint32_t* after = &prev_[kChainLinks * (next & mask_)];
    uint32_t links[kChainLinks];
    links[0] = next;
    for (int k = 1; k < kChainLinks; ++k) links[k] = after[k - 1];
    std::memcpy(&prev_[kChainLinks * (pos & mask_)], links, sizeof links);
  }
  template <bool kLong, typename OnMatch>
  void walk(uint32_t pos, int maxChain, int nice, OnMatch onMatch);
  // walk() for the kind of chains the finder has.
  template <typename OnMatch>
  void walkChain(uint32_t pos, int maxChain, int nice, OnMatch onMatch) {
    if (longChains_) {
      walk<true>(pos, maxChain, nice, onMatch);
    } else {
      walk<false>(pos, maxChain, nice, onMatch);
    }
  }
  // Inserts pos into its tree; lists the matches met in `out` unless null.
  int treeWalk(uint32_t pos, int depth, Match* out, int nice = kMaxMatch);
  static constexpr int kHash3Bits = 12;
  static constexpr int kHash4Bits = 14;
  static constexpr uint32_t kInsertBatch = 8;
  // Bytes kept past the end of the data: the 8-byte compares read up to 7
  // past a match's end, and insertRange() hashes a batch past its last
  // position (8 bytes each for long chains).
  static constexpr size_t kSlack = 16 + kInsertBatch + 8;
  int limitAt(uint32_t pos) const {
    const uint32_t left = end_ - pos;
    return left < static_cast<uint32_t>(kMaxMatch) ? static_cast<int>(left) : kMaxMatch;
  }
  uint32_t rebase();
  // Whether pos continues a run of one byte: then [runFrom_, runTo_) holds
  // the run, pos - 1 included, and runTo_ reaches pos + need unless the run
  // ends earlier or the data read so far does.
  bool inRun(uint32_t pos, uint32_t need) {
    if (pos > runFrom_ && pos < runTo_ && runTo_ - pos >= need) return true;
    return extendRun(pos, need);
  }
  bool extendRun(uint32_t pos, uint32_t need);
  // A tree insertion inside a run, where the newest node of the run's
  // bucket matches pos as far as an insertion looks (kMaxMatch): pos takes
  // its place, children and all, as treeWalk would. While a run goes on,
  // only runHead_ moves: the bucket's head and the children (kept in the
  // node of runNode_) reach the tree when flushRunNode() runs, before
  // anything else looks at it; a replaced node is never reached again.
  // False when that does not hold, and nothing is changed.
  bool takeRunNodesPlace(uint32_t pos) {
    if (!inRun(pos, kMaxMatch) || runTo_ - pos < static_cast<uint32_t>(kMaxMatch)) return false;
    if (runNode_ == 0) {
      uint32_t v;
      std::memcpy(&v, at(pos), 4);
      const uint32_t bucket = treeBucket(v);
      const uint32_t cand = head_[bucket];
      if (cand < runFrom_ || cand >= pos || cand < pos - dictSize_) return false;
      runBucket_ = bucket;
      runNode_ = cand;
    } else if (runHead_ >= pos || runHead_ < pos - dictSize_) {
      return false;
    }
    runHead_ = pos;
    return true;
  }
  void flushRunNode() {
    if (runNode_ == 0) return;
    const uint32_t* from = &prev_[2 * (runNode_ & slotMask_)];
    uint32_t* to = &prev_[2 * (runHead_ & slotMask_)];
    to[0] = from[0];
    to[1] = from[1];
    head_[runBucket_] = runHead_;
    runNode_ = 0;
  }

  Kind kind_;
  bool longChains_;
  uint32_t dictSize_, mask_;
  uint32_t slotMask_;  // prev_ (chains) or tree-node slots, by position
  int hashBits_;
  uint32_t rebaseAbove_;
  size_t lookahead_;
  ByteSource* in_;
  std::vector<uint8_t> buf_;
  std::vector<uint32_t> head_, prev_, head3_;  // prev_ holds chain and tree nodes
  std::vector<uint32_t> head4_;                // long chains only
  uint32_t start_ = kStart;
  uint32_t base_ = kStart;  // position of buf_[0]
  uint32_t runFrom_ = 0, runTo_ = 0;  // [runFrom_, runTo_) holds one byte value
  // While runNode_ is not 0: the run's tree bucket, its head, and the
  // replaced node whose children the head has.
  uint32_t runNode_ = 0, runBucket_ = 0, runHead_ = 0;
  uint32_t end_ = kStart;
  bool ended_ = false;
  uint64_t bytesRead_ = 0;
  uint16_t crc_ = 0;
};

}  // namespace ravolk::unlha::lh
