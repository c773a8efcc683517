// -lh1- (LHarc 1.x): LZSS over a 4 KiB ring, literals and match lengths
// coded by an adaptive Huffman tree, match distances by a fixed code for
// their upper six bits.
#include <array>

#include "unlha/codec/BitReader.h"
#include "unlha/codec/OldMethods.h"
#include "unlha/codec/RingWindow.h"

namespace ravolk::unlha {
namespace old {
namespace {

// How many upper-bit values have codes of 3, 4, ... 8 bits.
constexpr int kPositionCodeCounts[] = {1, 3, 8, 12, 24, 16};
constexpr int kShortestPositionCode = 3;

struct PositionCodes {
  std::array<uint8_t, 64> length{};
  std::array<uint8_t, 64> code{};
  // By the next 8 bits of the stream: the value they start with.
  std::array<uint8_t, 256> valueOf{};
};

// Canonical: values in increasing order get increasing codes, the shorter
// ones first.
PositionCodes makePositionCodes() {
  PositionCodes t;
  unsigned value = 0, code = 0;
  int length = kShortestPositionCode;
  for (int count : kPositionCodeCounts) {
    for (int i = 0; i < count; ++i, ++value, ++code) {
      t.length[value] = uint8_t(length);
      t.code[value] = uint8_t(code);
      const unsigned first = code << (8 - length);
      for (unsigned k = 0; k < (1u << (8 - length)); ++k) t.valueOf[first + k] = uint8_t(value);
    }
    code <<= 1;
    ++length;
  }
  return t;
}

const PositionCodes& positionCodes() {
  static const PositionCodes codes = makePositionCodes();
  return codes;
}

}  // namespace

int lh1PositionCodeLength(unsigned upper) { return positionCodes().length[upper & 63]; }
unsigned lh1PositionCode(unsigned upper) { return positionCodes().code[upper & 63]; }

}  // namespace old

DecodeResult decodeLh1(lh::BitReader& bits, old::RingWindow& window) {
  using old::AdaptiveHuffman;
  const old::PositionCodes& positions = old::positionCodes();
  AdaptiveHuffman tree;
  while (!window.done() && !bits.overrun()) {
    int node = tree.child(AdaptiveHuffman::kRoot);
    while (node < AdaptiveHuffman::kNodes) node = tree.child(node + int(bits.read(1)));
    const int symbol = node - AdaptiveHuffman::kNodes;
    tree.update(symbol);
    if (symbol < 256) {
      window.put(uint8_t(symbol));
      continue;
    }
    const unsigned upper = positions.valueOf[bits.peek(8)];
    bits.skip(positions.length[upper]);
    const size_t distanceLess1 = (upper << 6) | bits.read(6);
    const size_t from = (window.position() - distanceLess1 - 1) & (old::kLh1Ring - 1);
    window.copy(from, size_t(symbol - 256 + old::kLh1MinMatch));
  }
  DecodeResult r;
  r.ok = true;
  return r;
}

}  // namespace ravolk::unlha
