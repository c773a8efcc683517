/*
 * Changes the lines and the highlight first and calls the listener afterwards, so a callback
 * already sees the new state.
 */
#include "engine/RunLog.h"

namespace ravolk {

void RunLog::Log_Add(const std::string& text) {
  // With the highlight at 30001 the oldest line goes, and the append brings the highlight back to
  // 30001.
  if (highlighted_ > kTrimIndex) {
    lines_.pop_front();
    --highlighted_;
    if (listener_) listener_->firstLineRemoved();
  }
  lines_.push_back(text);
  highlighted_ = static_cast<std::ptrdiff_t>(lines_.size()) - 1;
  if (listener_) listener_->lineAdded(text);
}

void RunLog::clear() {
  lines_.clear();
  highlighted_ = -1;
  if (listener_) listener_->cleared();
}

void RunLog::setHighlighted(std::ptrdiff_t index) {
  // An index out of range leaves the old highlight.
  if (index < -1 || index >= static_cast<std::ptrdiff_t>(lines_.size())) return;
  highlighted_ = index;
}

}  // namespace ravolk
