#include "unlha/codec/HuffmanBuild.h"

#include <algorithm>

namespace ravolk::unlha::lh {
namespace {

// Sorts the symbols `used` (in increasing order) by their weight, keeping
// that order among equal weights. Small members build several tables each,
// and their weights are small: one or two passes of a counting sort by a
// byte of the weight do it; larger weights sort each leaf as one number,
// weight above symbol.
void sortByWeight(const uint32_t* freq, int* used, int m) {
  uint32_t largest = 0;
  for (int k = 0; k < m; ++k) largest = std::max(largest, freq[used[k]]);
  if (largest > 0xFFFF) {
    uint64_t keys[kMaxSymbols];
    for (int k = 0; k < m; ++k) keys[k] = (uint64_t{freq[used[k]]} << 32) | static_cast<uint32_t>(used[k]);
    std::sort(keys, keys + m);
    for (int k = 0; k < m; ++k) used[k] = static_cast<int>(keys[k] & 0xFFFFFFFFu);
    return;
  }
  int spare[kMaxSymbols];
  int* from = used;
  int* to = spare;
  for (int shift = 0; shift == 0 || (shift < 16 && (largest >> shift) != 0); shift += 8) {
    int start[257] = {};
    for (int k = 0; k < m; ++k) ++start[((freq[from[k]] >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (int k = 0; k < m; ++k) to[start[(freq[from[k]] >> shift) & 0xFF]++] = from[k];
    std::swap(from, to);
  }
  if (from != used) std::copy(from, from + m, used);
}

}  // namespace

int buildCodeLengths(const uint32_t* freq, int n, int maxLen, uint8_t* lengths) {
  // Small fixed-size work areas: this runs many times per block.
  int used[kMaxSymbols];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    lengths[i] = 0;
    if (freq[i]) used[m++] = i;
  }
  if (m < 2) return m;

  // Leaves in increasing weight; ties by symbol so the result is stable.
  sortByWeight(freq, used, m);

  // Two-queue Huffman: leaves are 0..m-1, internal nodes m..2m-2, created
  // in non-decreasing weight.
  uint64_t weight[2 * kMaxSymbols];
  int parent[2 * kMaxSymbols];
  for (int i = 0; i < m; ++i) weight[i] = freq[used[i]];
  int leaf = 0, node = m, next = m;
  auto takeSmallest = [&]() {
    if (leaf < m && (node >= next || weight[leaf] <= weight[node])) return leaf++;
    return node++;
  };
  for (; next < 2 * m - 1; ++next) {
    const int a = takeSmallest();
    const int b = takeSmallest();
    weight[next] = weight[a] + weight[b];
    parent[a] = parent[b] = next;
  }

  // Depths from the root down, counted per depth with deeper leaves capped.
  int depth[2 * kMaxSymbols];
  depth[2 * m - 2] = 0;
  for (int i = 2 * m - 3; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
  int count[kMaxLength + 1] = {};
  for (int i = 0; i < m; ++i) ++count[std::min(depth[i], maxLen)];

  // Restore the Kraft equality after capping: each pass lowers the sum by
  // one unit of 2^-maxLen.
  auto kraft = [&]() {
    uint64_t sum = 0;
    for (int d = 1; d <= maxLen; ++d) sum += static_cast<uint64_t>(count[d]) << (maxLen - d);
    return sum;
  };
  const uint64_t full = uint64_t{1} << maxLen;
  for (uint64_t sum = kraft(); sum > full; --sum) {
    --count[maxLen];
    int d = maxLen - 1;
    while (count[d] == 0) --d;
    --count[d];
    count[d + 1] += 2;
  }

  // Most frequent symbols get the shortest codes.
  int pos = m - 1;
  for (int d = 1; d <= maxLen; ++d)
    for (int k = 0; k < count[d]; ++k) lengths[used[pos--]] = static_cast<uint8_t>(d);
  return m;
}

void buildCanonicalCodes(const uint8_t* lengths, int n, uint16_t* codes) {
  int count[17] = {};
  for (int i = 0; i < n; ++i) ++count[lengths[i]];
  count[0] = 0;
  uint32_t next[18] = {};
  uint32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  for (int i = 0; i < n; ++i)
    codes[i] = lengths[i] ? static_cast<uint16_t>(next[lengths[i]]++) : 0;
}

}  // namespace ravolk::unlha::lh
