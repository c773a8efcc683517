/*
 * Passes pieces one at a time to a helper thread through a single buffer, with pending_ marking
 * whose turn it is to use it.
 */
#include "unlha/codec/BackgroundCrc.h"

#include <cstring>
#include <system_error>

#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha::lh {

BackgroundCrc::BackgroundCrc(size_t maxPiece) : piece_(maxPiece) {
  try {
    helper_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No helper: add() computes the CRC itself.
  }
}

BackgroundCrc::~BackgroundCrc() {
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

void BackgroundCrc::waitIdle(std::unique_lock<std::mutex>& lock) {
  // Returns with the lock held again, so pending_ stays false until the caller lets go.
  changed_.wait(lock, [this] { return !pending_; });
}

void BackgroundCrc::add(const uint8_t* data, size_t size) {
  if (!helper_.joinable()) {
    crc_ = crc16(crc_, data, size);
    return;
  }
  {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    std::memcpy(piece_.data(), data, size);
    pieceSize_ = size;
    pending_ = true;
  }
  changed_.notify_all();
}

uint16_t BackgroundCrc::crc() {
  if (!helper_.joinable()) return crc_;
  std::unique_lock lock(mutex_);
  waitIdle(lock);
  return crc_;
}

void BackgroundCrc::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || quit_; });
    // Woken with nothing pending means quit_ is set; a piece handed over before destruction is
    // still summed first.
    if (!pending_) return;
    // The caller waits for pending_ to clear before it touches the piece.
    lock.unlock();
    // Reading crc_ unlocked works because only this thread writes it while the helper exists.
    const uint16_t next = crc16(crc_, piece_.data(), pieceSize_);
    lock.lock();
    crc_ = next;
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace ravolk::unlha::lh
