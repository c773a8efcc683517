#include "unlha/codec/TokenChunks.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "unlha/codec/LhConstants.h"

namespace ravolk::unlha::lh {

TokenList::TokenList(size_t batchSize, size_t expected)
    : batchSize_(batchSize), tokens_(new uint32_t[expected]), capacity_(expected) {}

uint32_t* TokenList::batch() {
  if (capacity_ - size_ < batchSize_) {
    const size_t capacity = std::max(capacity_ + capacity_ / 2, size_ + batchSize_);
    std::unique_ptr<uint32_t[]> grown(new uint32_t[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), tokens_.get(), size_ * sizeof(uint32_t));
    tokens_ = std::move(grown);
    capacity_ = capacity;
  }
  return tokens_.get() + size_;
}

bool TokenList::push(size_t n) {
  size_ += n;
  return true;
}

uint64_t dataBeforeNeeded(const uint32_t* tokens, size_t n) {
  uint64_t made = 0, need = 0;
  // Past the longest distance of any token, none reaches before the data.
  constexpr uint64_t kFarthest = uint64_t{0xFFFF} + 1;
  for (size_t i = 0; i < n && made < kFarthest; ++i) {
    const uint32_t len = tokens[i] >> 16;
    if (len >= kMinMatch) {
      const uint64_t distance = (tokens[i] & 0xFFFF) + 1;
      if (distance > made) need = std::max(need, distance - made);
    }
    made += len;
  }
  return need;
}

ChunkWorkers::ChunkWorkers(size_t count, unsigned threads, size_t ahead, size_t batchSize, size_t expected,
                           Work work)
    : count_(count),
      ahead_(std::max<size_t>(ahead, 1)),
      work_(std::move(work)),
      done_(ahead_),
      starts_(new std::atomic<uint64_t>[count + 1]) {
  for (size_t i = 0; i <= count; ++i) starts_[i].store(TokenChunk::kUnknown, std::memory_order_relaxed);
  for (size_t i = 0; i < ahead_; ++i) chunks_.push_back(std::make_unique<TokenChunk>(batchSize, expected));
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      break;  // as many helpers as could be had
    }
  }
}

ChunkWorkers::~ChunkWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

TokenChunk& ChunkWorkers::take(size_t index) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_[index % ahead_]; });
  return *chunks_[index % ahead_];
}

void ChunkWorkers::release(size_t index) {
  {
    std::lock_guard lock(mutex_);
    done_[index % ahead_] = false;
    ++released_;
  }
  changed_.notify_all();
}

void ChunkWorkers::tellStart(size_t index, uint64_t bit) {
  if (index <= count_) starts_[index].store(bit, std::memory_order_relaxed);
}

void ChunkWorkers::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || next_ == count_ || next_ < released_ + ahead_; });
    if (stop_ || next_ == count_) return;
    const size_t index = next_++;
    // The slot is free: its last chunk was released, and no other helper
    // starts this one.
    TokenChunk& chunk = *chunks_[index % ahead_];
    chunk.knownStart = &starts_[index];
    chunk.unwanted = &stop_;
    lock.unlock();
    work_(index, chunk);
    if (chunk.ok) tellStart(index + 1, chunk.endBit);
    lock.lock();
    done_[index % ahead_] = true;
    changed_.notify_all();
  }
}

}  // namespace ravolk::unlha::lh
