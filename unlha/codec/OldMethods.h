// Decoders of the methods of the oldest LZH archivers, for reading only:
// -lh1- (LHarc 1.x: LZSS with an adaptive Huffman code), -lzs- and -lz5-
// (LArc: plain LZSS). Each keeps a ring buffer whose start content is part
// of the method, so matches may reach into it before any byte is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {

enum class OldMethod { Lh1, Lzs, Lz5 };

// Decodes `packedSize` bytes of `in` into `originalSize` bytes. A stream
// that ends early is an error; bytes left after the last item are allowed
// (the old archivers were not exact about them), and a match that runs past
// the original size is cut there, so the member's CRC decides.
DecodeResult decodeOldMethod(OldMethod method, ByteSource& in, uint64_t packedSize,
                             uint64_t originalSize, ByteSink& out);

namespace old {

// -lzs-: 2 KiB ring of spaces, written from 2048 - 17; 11-bit positions and
// 4-bit lengths of 2..17.
constexpr size_t kLzsRing = 2048;
constexpr size_t kLzsStart = kLzsRing - 17;
constexpr int kLzsMinMatch = 2;

// -lz5-: 4 KiB ring, written from 4096 - 18; 12-bit positions and 4-bit
// lengths of 3..18. The ring starts as: 13 copies of each byte value in
// order, the 256 values ascending, then descending, 128 zeros, 110 spaces
// and 18 zeros (fillLz5Ring).
constexpr size_t kLz5Ring = 4096;
constexpr size_t kLz5Start = kLz5Ring - 18;
constexpr int kLz5MinMatch = 3;
void fillLz5Ring(uint8_t* ring);

// -lh1-: 4 KiB ring of spaces, written from 4096 - 60; matches of 3..60.
constexpr size_t kLh1Ring = 4096;
constexpr int kLh1MaxMatch = 60;
constexpr size_t kLh1Start = kLh1Ring - kLh1MaxMatch;
constexpr int kLh1MinMatch = 3;
constexpr int kLh1Symbols = 256 + kLh1MaxMatch - kLh1MinMatch + 1;  // 314

// The fixed prefix code of the upper 6 bits of a -lh1- match's distance - 1
// (the lower 6 follow as they are): the code's length for each value.
int lh1PositionCodeLength(unsigned upper);
// Its code, right-aligned.
unsigned lh1PositionCode(unsigned upper);

// The adaptive Huffman tree of -lh1-. Nodes 0 .. kNodes-1 are kept in
// order of frequency; an inner node's children are child(n) and
// child(n) + 1 (the second one is reached by a 1 bit). A leaf's child()
// is kNodes + its symbol, and leafOf(symbol) is the node holding it.
class AdaptiveHuffman {
 public:
  static constexpr int kSymbols = kLh1Symbols;
  static constexpr int kNodes = 2 * kSymbols - 1;
  static constexpr int kRoot = kNodes - 1;

  AdaptiveHuffman();
  int child(int node) const { return child_[node]; }
  int parent(int node) const { return parent_[node]; }
  int leafOf(int symbol) const { return parent_[kNodes + symbol]; }
  // Counts one more use of `symbol` and reorders the tree.
  void update(int symbol);

 private:
  static constexpr uint16_t kMaxFrequency = 0x8000;
  void rebuild();  // halves the counts when the root's reaches the limit

  uint16_t frequency_[kNodes + 1];  // one guard past the root
  int child_[kNodes];
  int parent_[kNodes + kSymbols];   // parents of nodes, then leafOf of symbols
};

}  // namespace old
}  // namespace ravolk::unlha
