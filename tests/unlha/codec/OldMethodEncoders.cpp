/*
 * Turns bytes into streams of three old methods by greedy matching against a copy of the decoder's
 * ring. Each encoder loop asks the Ring for the longest match, writes a match or a literal, then
 * puts the bytes it covered into the ring, so that the next search sees what the decoder will hold
 * by then. Two of the encoders write through a BitWriter into a CollectingSink and must call
 * finish() before taking its bytes; the LZ5 one appends whole bytes directly.
 */
#include "OldMethodEncoders.h"

#include "unlha/codec/BitWriter.h"

namespace ravolk::unlha::test {
namespace {

struct CollectingSink : ByteSink {
  bool write(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// The decoder's ring, followed byte by byte.
class Ring {
 public:
  Ring(size_t size, size_t start, uint8_t fill) : bytes_(size, fill), mask_(size - 1), pos_(start) {}
  uint8_t* data() { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  size_t position() const { return pos_; }
  void put(uint8_t b) {
    bytes_[pos_] = b;
    pos_ = (pos_ + 1) & mask_;
  }
  // Length of the match that copying from `from` gives for data[at...],
  // with the decoder's one-byte-at-a-time overlap.
  size_t matchLength(size_t from, const std::vector<uint8_t>& data, size_t at, size_t longest) const {
    size_t k = 0;
    for (; k < longest && at + k < data.size(); ++k) {
      const size_t source = (from + k) & mask_;
      // For a copy from one byte back, k = 1 lands on pos_ itself, so ahead is 0 and data[at] is
      // used: the first byte repeats. The ring is not changed by the search.
      const size_t ahead = (source - pos_) & mask_;  // bytes of this match already written there
      const uint8_t b = ahead < k ? data[at + ahead] : bytes_[source];
      if (b != data[at + k]) break;
    }
    return k;
  }
  // The longest match (position, length); ties go to the first position
  // searched: from the write position onward when unwritten bytes are
  // preferred, else from the newest byte backward.
  std::pair<size_t, size_t> longestMatch(const std::vector<uint8_t>& data, size_t at, size_t longest,
                                         bool preferUnwritten) const {
    std::pair<size_t, size_t> best{0, 0};
    for (size_t k = 0; k < size(); ++k) {
      // Unsigned wrap-around is intended: with pos_ and k both 0, the backward search starts at
      // the last slot.
      const size_t from = preferUnwritten ? (pos_ + k) & mask_ : (pos_ - 1 - k) & mask_;
      const size_t n = matchLength(from, data, at, longest);
      if (n > best.second) best = {from, n};
      // Nothing can beat the limit, so the search may stop here.
      if (n == longest) break;
    }
    return best;
  }

 private:
  std::vector<uint8_t> bytes_;
  // Size less one; it wraps positions correctly only when the size is a power of two.
  size_t mask_;
  size_t pos_;
};

std::vector<uint8_t> encodeLzs(const std::vector<uint8_t>& data, OldEncodeOptions options) {
  CollectingSink sink;
  lh::BitWriter bits(sink, UINT64_MAX);
  Ring ring(old::kLzsRing, old::kLzsStart, ' ');
  // The length field has four bits and holds the length less the minimum, so 15 is its largest
  // value.
  const size_t longest = 15 + old::kLzsMinMatch;
  for (size_t at = 0; at < data.size();) {
    auto [from, n] = options.matches ? ring.longestMatch(data, at, longest, options.preferUnwritten)
                                     : std::pair<size_t, size_t>{0, 0};
    if (n >= size_t(old::kLzsMinMatch)) {
      bits.put(0, 1);
      // This is an absolute ring index, not a distance, so both sides must start at the same ring
      // position.
      bits.put(uint32_t(from), 11);
      bits.put(uint32_t(n - old::kLzsMinMatch), 4);
    } else {
      // A match that is too short is dropped, and the shared steps below then advance by one byte.
      n = 1;
      bits.put(1, 1);
      bits.put(data[at], 8);
    }
    for (size_t k = 0; k < n; ++k) ring.put(data[at + k]);
    at += n;
  }
  bits.finish();
  return sink.bytes;
}

std::vector<uint8_t> encodeLz5(const std::vector<uint8_t>& data, OldEncodeOptions options) {
  std::vector<uint8_t> out;
  Ring ring(old::kLz5Ring, old::kLz5Start, ' ');
  // Filled before the first search, since matches may point at slots not yet written; the write
  // position stays as constructed.
  old::fillLz5Ring(ring.data());
  const size_t longest = 15 + old::kLz5MinMatch;
  size_t flagAt = 0;
  // Starting at 8 opens a flag byte on the first item, and empty data gets none.
  int item = 8;
  for (size_t at = 0; at < data.size();) {
    if (item == 8) {
      // An index is kept, not a pointer, because later push_back calls may move the buffer.
      flagAt = out.size();
      out.push_back(0);
      item = 0;
    }
    auto [from, n] = options.matches ? ring.longestMatch(data, at, longest, options.preferUnwritten)
                                     : std::pair<size_t, size_t>{0, 0};
    if (n >= size_t(old::kLz5MinMatch)) {
      out.push_back(uint8_t(from));
      // The high nibble takes position bits 8 to 11, the low one the length less the minimum:
      // position 0xABC with 2 over the minimum gives 0xBC, 0xA2.
      out.push_back(uint8_t(((from >> 4) & 0xF0) | (n - old::kLz5MinMatch)));
    } else {
      n = 1;
      // A set bit marks a literal, lowest bit first; matches leave theirs at 0.
      out[flagAt] |= uint8_t(1u << item);
      out.push_back(data[at]);
    }
    ++item;
    for (size_t k = 0; k < n; ++k) ring.put(data[at + k]);
    at += n;
  }
  return out;
}

// Writes the symbol's path from the root down, which is the reverse of how the parent links give
// it. The tree is updated only afterwards, because a decoder must read the symbol with the old
// tree before it can make the same update.
void putSymbol(lh::BitWriter& bits, old::AdaptiveHuffman& tree, int symbol) {
  std::vector<int> path;  // leaf to root
  for (int node = tree.leafOf(symbol); node != old::AdaptiveHuffman::kRoot; node = tree.parent(node))
    path.push_back(node & 1);
  for (auto it = path.rbegin(); it != path.rend(); ++it) bits.put(uint32_t(*it), 1);
  tree.update(symbol);
}

std::vector<uint8_t> encodeLh1(const std::vector<uint8_t>& data, OldEncodeOptions options) {
  CollectingSink sink;
  lh::BitWriter bits(sink, UINT64_MAX);
  old::AdaptiveHuffman tree;
  Ring ring(old::kLh1Ring, old::kLh1Start, ' ');
  for (size_t at = 0; at < data.size();) {
    auto [from, n] = options.matches
                         ? ring.longestMatch(data, at, old::kLh1MaxMatch, options.preferUnwritten)
                         : std::pair<size_t, size_t>{0, 0};
    if (n >= size_t(old::kLh1MinMatch)) {
      // Match lengths share the tree with literals: the shortest match is symbol 256.
      putSymbol(bits, tree, int(256 + n - old::kLh1MinMatch));
      // A source one byte back gives 0; the write position itself, as the oldest slot, gives the
      // ring size less one.
      const unsigned distanceLess1 = unsigned((ring.position() - from - 1) & (old::kLh1Ring - 1));
      const unsigned upper = distanceLess1 >> 6;
      // The upper part has a code of varying length and the low six bits go out as they are: 200
      // splits into 3 and 8.
      bits.put(old::lh1PositionCode(upper), old::lh1PositionCodeLength(upper));
      bits.put(distanceLess1 & 63, 6);
    } else {
      n = 1;
      putSymbol(bits, tree, data[at]);
    }
    for (size_t k = 0; k < n; ++k) ring.put(data[at + k]);
    at += n;
  }
  bits.finish();
  return sink.bytes;
}

}  // namespace

std::vector<uint8_t> encodeOldMethod(OldMethod method, const std::vector<uint8_t>& data,
                                     OldEncodeOptions options) {
  switch (method) {
    case OldMethod::Lh1: return encodeLh1(data, options);
    case OldMethod::Lzs: return encodeLzs(data, options);
    case OldMethod::Lz5: return encodeLz5(data, options);
  }
  return {};
}

}  // namespace ravolk::unlha::test
