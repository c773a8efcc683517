#include "unlha/codec/DecodeWindow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ravolk::unlha::lh {

DecodeWindow::DecodeWindow(size_t dictSize, uint64_t originalSize, ByteSink& out)
    : dictSize_(dictSize),
      outChunk_(originalSize >= kLongDataFrom ? kLongOutChunk : kOutChunk),
      out_(out),
      // Short data never slides: room for itself is enough.
      window_(static_cast<size_t>(std::min<uint64_t>(originalSize, dictSize + outChunk_)) + kMaxMatch + 16) {
  if (originalSize >= kLongDataFrom) crcBehind_ = std::make_unique<BackgroundCrc>(window_.size());
}

namespace {

// Applies `token` at `dst`, as applyToken does. On x86, literals and
// matches of up to 32 bytes take one path without a branch between them:
// 32 bytes from the match's source, or from zeros with the literal bytes
// put in. Only longer matches and overlapping ones take a branch of their
// own.
inline void applyTokenAt(uint8_t* dst, uint32_t token) {
  const uint32_t len = token >> 16;
  const uint32_t distance = (token & 0xFFFF) + 1;
#if defined(__SSE2__)
  alignas(16) static const uint8_t kZeros[32] = {};
  const uint32_t isMatch = len >= kMinMatch;
  // Masks rather than a select, which the compiler would make a branch.
  const uintptr_t match = 0 - static_cast<uintptr_t>(isMatch);
  const auto src = reinterpret_cast<const __m128i*>((reinterpret_cast<uintptr_t>(dst - distance) & match) |
                                                    (reinterpret_cast<uintptr_t>(kZeros) & ~match));
  const __m128i literals = _mm_cvtsi32_si128(static_cast<int>(token & 0xFFFF & ~static_cast<uint32_t>(match)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_loadu_si128(src), literals));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_loadu_si128(src + 1));
  if (__builtin_expect((len > 32) | (isMatch & (distance < 16)), 0)) copyMatch(dst, len, distance);
#else
  (void)len, (void)distance;
  applyToken(dst, 0, token);
#endif
}

}  // namespace

bool DecodeWindow::apply(const uint32_t* tokens, size_t n) {
  // Locals throughout: the window's byte stores could alias any member.
  uint8_t* const w = window_.data();
  const size_t end = slideAt();
  size_t pos = pos_;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t token = tokens[i];
    applyTokenAt(w + pos, token);
    pos += token >> 16;
    if (pos >= end) {
      pos_ = pos;
      if (!slide()) return false;
      pos = pos_;
    }
  }
  pos_ = pos;
  return true;
}

bool DecodeWindow::flush() {
  if (pos_ > flushed_) {
    if (crcBehind_) crcBehind_->add(window_.data() + flushed_, pos_ - flushed_);
    else crc_ = crc16(crc_, window_.data() + flushed_, pos_ - flushed_);
    if (!out_.write(window_.data() + flushed_, pos_ - flushed_)) return false;
    flushed_ = pos_;
  }
  return true;
}

bool DecodeWindow::slide() {
  if (!flush()) return false;
  // Source and target may overlap when the dictionary is larger than the chunk, hence memmove.
  std::memmove(window_.data(), window_.data() + pos_ - dictSize_, dictSize_);
  pos_ = flushed_ = dictSize_;
  return true;
}

}  // namespace ravolk::unlha::lh
