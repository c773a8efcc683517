#include "unlha/codec/TokenPipeline.h"

#include <system_error>

namespace ravolk::unlha::lh {

TokenPipeline::TokenPipeline(size_t batchSize, Apply apply)
    : apply_(std::move(apply)), buffers_(kBatches, std::vector<uint32_t>(batchSize)), sizes_(kBatches) {
  try {
    helper_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No helper: the caller applies the tokens itself.
  }
}

TokenPipeline::~TokenPipeline() { finish(); }

bool TokenPipeline::push(size_t n) {
  std::unique_lock lock(mutex_);
  sizes_[filling_] = n;
  ++queued_;
  changed_.notify_all();
  // The next batch to fill must not be one still waiting to be applied.
  changed_.wait(lock, [this] { return queued_ < kBatches || failed_; });
  filling_ = (filling_ + 1) % kBatches;
  return !failed_;
}

bool TokenPipeline::finish() {
  if (helper_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    helper_.join();
  }
  return !failed_;
}

void TokenPipeline::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || done_; });
    if (queued_ == 0) return;
    const size_t i = next_;
    // The caller fills no batch that is queued, so this one is ours until
    // it is counted out.
    lock.unlock();
    const bool ok = failed_ || apply_(buffers_[i].data(), sizes_[i]);
    lock.lock();
    if (!ok) failed_ = true;
    next_ = (next_ + 1) % kBatches;
    --queued_;
    changed_.notify_all();
  }
}

}  // namespace ravolk::unlha::lh
