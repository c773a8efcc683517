#include "unlha/codec/BlockWriter.h"

#include "unlha/codec/HuffmanBuild.h"

namespace ravolk::unlha::lh {
namespace {

int firstUsed(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i)
    if (freq[i]) return i;
  return 0;
}

int trimmedCount(const uint8_t* lengths, int n) {
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

// Bits of one length in the 3-bit form with its unary tail.
int lengthBits(int len) { return len < 7 ? 3 : len - 3; }

// A zero-run count after the third length: the zeros at indices 3..5.
int zeroRunAfterThird(const uint8_t* lengths, int n) {
  int z = 0;
  while (z < 3 && 3 + z < n && lengths[3 + z] == 0) ++z;
  return z;
}

}  // namespace

// `other` must count a part of the same run: the counts are unsigned, and a larger one on the
// right would wrap around.
BlockStats BlockStats::minus(const BlockStats& other) const {
  BlockStats d;
  for (int i = 0; i < kNC; ++i) d.c[i] = c[i] - other.c[i];
  for (int i = 0; i < kMaxNP; ++i) d.p[i] = p[i] - other.p[i];
  return d;
}

namespace {
BlockStats statsOf(const Token* tokens, size_t count) {
  BlockStats s;
  s.add(tokens, count);
  return s;
}
}  // namespace

BlockPlan::BlockPlan(const LhMethod& method, const Token* tokens, size_t count)
    : BlockPlan(method, statsOf(tokens, count), tokens, count) {}

// `stats` must count exactly these tokens, since a symbol missing from it gets length 0 and could
// not be told apart in the stream. The plan keeps only the pointer, so the tokens must stay in
// place until write().
BlockPlan::BlockPlan(const LhMethod& method, const BlockStats& stats, const Token* tokens, size_t count)
    : method_(method), tokens_(tokens), count_(count) {
  const uint32_t* cFreq = stats.c;
  const uint32_t* pFreq = stats.p;
  const int np = method.np;

  cUsed_ = buildCodeLengths(cFreq, kNC, kMaxCodeLen, cLen_);
  cSingle_ = firstUsed(cFreq, kNC);
  cN_ = trimmedCount(cLen_, kNC);
  buildCanonicalCodes(cLen_, kNC, cCode_);

  pUsed_ = buildCodeLengths(pFreq, np, kMaxCodeLen, pLen_);
  pSingle_ = firstUsed(pFreq, np);
  pN_ = trimmedCount(pLen_, np);
  buildCanonicalCodes(pLen_, np, pCode_);

  planPreTree();

  uint64_t bits = 16;
  bits += tUsed_ < 2 ? 2 * kTBits : kTBits + lengthFieldBits(tLen_, tN_, true);
  if (cUsed_ < 2) {
    bits += 2 * kCBits;
  } else {
    bits += kCBits;
    for (int i = 0; i < preCount_; ++i) bits += tLen_[pre_[i].symbol] + pre_[i].extraBits;
  }
  bits += pUsed_ < 2 ? 2 * method.pbit : method.pbit + lengthFieldBits(pLen_, pN_, false);
  // A one-symbol table has length 0 throughout, so its codes add nothing here; the extra bits of
  // positions are still paid below.
  for (int s = 0; s < kNC; ++s) bits += static_cast<uint64_t>(cFreq[s]) * cLen_[s];
  for (int p = 0; p < np; ++p)
    bits += static_cast<uint64_t>(pFreq[p]) * (pLen_[p] + (p >= 2 ? p - 1 : 0));
  bits_ = bits;
}

void BlockPlan::planPreTree() {
  uint32_t tFreq[kNT] = {};
  preCount_ = 0;
  if (cUsed_ >= 2) {
    auto add = [&](int sym, int extraBits, int extra) {
      pre_[preCount_++] = {static_cast<uint8_t>(sym), static_cast<uint8_t>(extraBits),
                           static_cast<uint16_t>(extra)};
      ++tFreq[sym];
    };
    for (int i = 0; i < cN_;) {
      if (cLen_[i] != 0) {
        // Symbols 0 to 2 stand for runs of zeros, so real lengths start at 3: length 5 is sent as
        // symbol 7.
        add(cLen_[i] + 2, 0, 0);
        ++i;
        continue;
      }
      int run = 0;
      while (i + run < cN_ && cLen_[i + run] == 0) ++run;
      i += run;
      if (run <= 2) {
        for (int k = 0; k < run; ++k) add(0, 0, 0);
      } else if (run <= 18) {
        add(1, 4, run - 3);
      } else if (run == 19) {
        // Symbol 1 reaches 18 zeros (3 + 15) and symbol 2 starts at 20, so 19 is split into one
        // zero and a run of 18.
        add(0, 0, 0);
        add(1, 4, 15);
      } else {
        add(2, 9, run - 20);
      }
    }
  }
  tUsed_ = buildCodeLengths(tFreq, kNT, kMaxCodeLen, tLen_);
  tSingle_ = firstUsed(tFreq, kNT);
  tN_ = trimmedCount(tLen_, kNT);
  buildCanonicalCodes(tLen_, kNT, tCode_);
}

uint64_t BlockPlan::lengthFieldBits(const uint8_t* lengths, int n, bool zeroRunField) {
  uint64_t bits = 0;
  for (int i = 0; i < n;) {
    bits += lengthBits(lengths[i++]);
    // The run field follows the third length even when no zeros come after it. Lengths 4, 4, 4, 0,
    // 0, 2 send a 2 here and go on at index 5.
    if (zeroRunField && i == 3) {
      bits += 2;
      i += zeroRunAfterThird(lengths, n);
    }
  }
  return bits;
}

void BlockPlan::writeLengths(BitWriter& out, const uint8_t* lengths, int n, bool zeroRunField) {
  for (int i = 0; i < n;) {
    const int len = lengths[i++];
    if (len < 7) {
      out.put(static_cast<uint32_t>(len), 3);
    } else {
      // 111, then len-7 ones, then a zero.
      const int ones = len - 7;
      out.put(7, 3);
      // Length 10 gives three ones and a zero (1110) after the 111, seven bits in all, as
      // lengthBits() counts.
      out.put(((1u << ones) - 1) << 1, ones + 1);
    }
    if (zeroRunField && i == 3) {
      const int z = zeroRunAfterThird(lengths, n);
      out.put(static_cast<uint32_t>(z), 2);
      i += z;
    }
  }
}

void BlockPlan::write(BitWriter& out) const {
  out.put(static_cast<uint32_t>(count_), 16);

  if (tUsed_ < 2) {
    out.put(0, kTBits);
    out.put(static_cast<uint32_t>(tSingle_), kTBits);
  } else {
    out.put(static_cast<uint32_t>(tN_), kTBits);
    writeLengths(out, tLen_, tN_, true);
  }

  if (cUsed_ < 2) {
    out.put(0, kCBits);
    out.put(static_cast<uint32_t>(cSingle_), kCBits);
  } else {
    out.put(static_cast<uint32_t>(cN_), kCBits);
    for (int i = 0; i < preCount_; ++i) {
      const PreSymbol& s = pre_[i];
      out.put(tCode_[s.symbol], tLen_[s.symbol]);
      if (s.extraBits) out.put(s.extra, s.extraBits);
    }
  }

  const int pbit = method_.pbit;
  if (pUsed_ < 2) {
    out.put(0, pbit);
    out.put(static_cast<uint32_t>(pSingle_), pbit);
  } else {
    out.put(static_cast<uint32_t>(pN_), pbit);
    writeLengths(out, pLen_, pN_, false);
  }

  // A position's code and its extra bits go out as one field (at most 16 +
  // 15 bits).
  uint32_t pField[kMaxNP] = {}, pExtraMask[kMaxNP] = {};
  int pFieldBits[kMaxNP] = {};
  for (int p = 0; p < method_.np; ++p) {
    const int extra = p >= 2 ? p - 1 : 0;
    pField[p] = static_cast<uint32_t>(pCode_[p]) << extra;
    pExtraMask[p] = (1u << extra) - 1;
    pFieldBits[p] = pLen_[p] + extra;
  }
  for (size_t i = 0; i < count_; ++i) {
    const Token t = tokens_[i];
    out.put(cCode_[t.symbol], cLen_[t.symbol]);
    if (t.symbol >= 256) {
      const int p = positionSymbol(t.offset);
      out.put(pField[p] | (t.offset & pExtraMask[p]), pFieldBits[p]);
    }
  }
}

}  // namespace ravolk::unlha::lh
