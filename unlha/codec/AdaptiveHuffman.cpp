// The adaptive Huffman tree of -lh1-: the nodes stay sorted by frequency,
// and a node that would pass its right-hand neighbours swaps places with
// the last node of its old frequency before it is counted up.
#include <cstring>

#include "unlha/codec/OldMethods.h"

namespace ravolk::unlha::old {

AdaptiveHuffman::AdaptiveHuffman() {
  for (int s = 0; s < kSymbols; ++s) {
    frequency_[s] = 1;
    child_[s] = kNodes + s;
    parent_[kNodes + s] = s;
  }
  for (int pair = 0, node = kSymbols; node < kNodes; pair += 2, ++node) {
    frequency_[node] = uint16_t(frequency_[pair] + frequency_[pair + 1]);
    child_[node] = pair;
    parent_[pair] = parent_[pair + 1] = node;
  }
  frequency_[kNodes] = 0xFFFF;  // no node ever passes it
  parent_[kRoot] = 0;           // ends the climb in update()
}

void AdaptiveHuffman::update(int symbol) {
  if (frequency_[kRoot] == kMaxFrequency) rebuild();
  int node = parent_[kNodes + symbol];
  do {
    const uint16_t counted = uint16_t(frequency_[node] + 1);
    if (counted > frequency_[node + 1]) {
      // Swap with the last node that still has the old frequency.
      int last = node + 1;
      while (counted > frequency_[last + 1]) ++last;
      frequency_[node] = frequency_[last];
      frequency_[last] = counted;
      const int moved = child_[node];
      parent_[moved] = last;
      if (moved < kNodes) parent_[moved + 1] = last;
      const int other = child_[last];
      child_[last] = moved;
      parent_[other] = node;
      if (other < kNodes) parent_[other + 1] = node;
      child_[node] = other;
      node = last;
    } else {
      frequency_[node] = counted;
    }
    node = parent_[node];
  } while (node != 0);
}

void AdaptiveHuffman::rebuild() {
  // The leaves, in their order, with halved counts.
  int leaves = 0;
  for (int n = 0; n < kNodes; ++n) {
    if (child_[n] >= kNodes) {
      frequency_[leaves] = uint16_t((frequency_[n] + 1) / 2);
      child_[leaves] = child_[n];
      ++leaves;
    }
  }
  // Inner nodes over pairs, each placed where its count keeps the order.
  for (int pair = 0, node = kSymbols; node < kNodes; pair += 2, ++node) {
    const uint16_t sum = uint16_t(frequency_[pair] + frequency_[pair + 1]);
    int at = node - 1;
    while (sum < frequency_[at]) --at;
    ++at;
    const size_t moving = size_t(node - at);
    std::memmove(&frequency_[at + 1], &frequency_[at], moving * sizeof frequency_[0]);
    std::memmove(&child_[at + 1], &child_[at], moving * sizeof child_[0]);
    frequency_[at] = sum;
    child_[at] = pair;
  }
  for (int n = 0; n < kNodes; ++n) {
    const int c = child_[n];
    parent_[c] = n;
    if (c < kNodes) parent_[c + 1] = n;
  }
}

}  // namespace ravolk::unlha::old
