/*
 * Grows the output in one buffer and passes it on in chunks. apply() adds tokens until the
 * position reaches slideAt(), then slide() flushes and moves the latest dictionary to the front.
 * Bytes between flushed_ and pos_ have yet to reach the CRC and the sink.
 */
#include "unlha/codec/DecodeWindow.h"

#include <algorithm>

namespace ravolk::unlha::lh {

DecodeWindow::DecodeWindow(size_t dictSize, uint64_t originalSize, ByteSink& out)
    : dictSize_(dictSize),
      outChunk_(originalSize >= kLongDataFrom ? kLongOutChunk : kOutChunk),
      out_(out),
      // Short data never slides: room for itself is enough.
      window_(static_cast<size_t>(std::min<uint64_t>(originalSize, dictSize + outChunk_)) + kMaxMatch + 16) {
  if (originalSize >= kLongDataFrom) crcBehind_ = std::make_unique<BackgroundCrc>(window_.size());
}

bool DecodeWindow::apply(const uint32_t* tokens, size_t n) {
  // Locals throughout: the window's byte stores could alias any member.
  uint8_t* const w = window_.data();
  const size_t end = slideAt();
  size_t pos = pos_;
  for (size_t i = 0; i < n; ++i) {
    pos = applyToken(w, pos, tokens[i]);
    if (pos >= end) {
      // slide() works on the members, so the local position is stored before it and read again
      // after.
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
