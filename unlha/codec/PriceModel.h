// Bit prices of literals and matches, from the symbol counts of the recent
// output: they follow the tables the blocks will get.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "unlha/codec/BlockWriter.h"
#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {

constexpr uint32_t kPriceUnit = 16;  // price units per bit

class PriceModel {
 public:
  // Counts are halved after this many symbols, so that old data fades.
  static constexpr uint32_t kForgetAfter = 1u << 15;

  explicit PriceModel(int np) : np_(np) {
    // Before any output: literals likelier than any one match length,
    // short lengths likelier than long ones, near positions than far.
    for (int s = 0; s < 256; ++s) cCount_[s] = 8;
    for (int s = 256; s < kNC; ++s) cCount_[s] = s < 256 + 16 ? 16 - (s - 256) : 1;
    for (int p = 0; p < np; ++p) pCount_[p] = 4;
    update();
  }

  void add(const Token& t) {
    ++cCount_[t.symbol];
    if (t.symbol >= 256) ++pCount_[positionSymbol(t.offset)];
    if (++added_ >= kForgetAfter) {
      for (uint32_t& c : cCount_) c = (c + 1) / 2;
      for (int p = 0; p < np_; ++p) pCount_[p] = (pCount_[p] + 1) / 2;
      added_ = 0;
    }
  }

  void update() {
    uint32_t cTotal = 0, pTotal = 0;
    for (uint32_t c : cCount_) cTotal += c + 1;
    for (int p = 0; p < np_; ++p) pTotal += pCount_[p] + 1;
    const double cBits = log2Of(cTotal), pBits = log2Of(pTotal);
    for (int s = 0; s < kNC; ++s) cPrice_[s] = price(cBits, cCount_[s] + 1);
    for (int p = 0; p < np_; ++p)
      pPrice_[p] = price(pBits, pCount_[p] + 1) + (p >= 2 ? (p - 1) * kPriceUnit : 0);
  }

  uint32_t literal(uint8_t b) const { return cPrice_[b]; }
  uint32_t length(int len) const { return cPrice_[matchSymbol(len)]; }
  uint32_t position(uint32_t offset) const { return pPrice_[positionSymbol(offset)]; }
  uint32_t match(int len, uint32_t offset) const { return length(len) + position(offset); }

 private:
  // Bits of a symbol seen `count` times out of 2^totalBits.
  static uint32_t price(double totalBits, uint32_t count) {
    const double bits = totalBits - log2Of(count);
    return static_cast<uint32_t>(bits * kPriceUnit + 0.5) + 1;  // never free
  }
  // Prices are refreshed often, and most symbols are rare: the logarithms
  // of small counts come from a table.
  static double log2Of(uint32_t n) {
    static const std::vector<float> table = [] {
      std::vector<float> t(4096);
      for (uint32_t i = 1; i < t.size(); ++i) t[i] = static_cast<float>(std::log2(static_cast<double>(i)));
      return t;
    }();
    return n < table.size() ? table[n] : std::log2(static_cast<double>(n));
  }

  int np_;
  uint32_t cCount_[kNC] = {}, pCount_[kMaxNP] = {};
  uint32_t cPrice_[kNC] = {}, pPrice_[kMaxNP] = {};
  uint32_t added_ = 0;
};

}  // namespace ravolk::unlha::lh
