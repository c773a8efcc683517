// The CRC-16 of a long stream, computed on a helper thread one piece
// behind the caller, so that decoding a large member costs one core's
// decoding time rather than decoding plus checksumming.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ravolk::unlha::lh {

class BackgroundCrc {
 public:
  // Pieces are at most `maxPiece` bytes. Without a thread to spare, the
  // CRC is computed on the caller's thread.
  explicit BackgroundCrc(size_t maxPiece);
  ~BackgroundCrc();
  BackgroundCrc(const BackgroundCrc&) = delete;
  BackgroundCrc& operator=(const BackgroundCrc&) = delete;

  // Takes a copy of the piece (waiting for the one before it), so the
  // caller may overwrite its bytes at once.
  void add(const uint8_t* data, size_t size);
  // The CRC of everything added so far.
  uint16_t crc();

 private:
  void waitIdle(std::unique_lock<std::mutex>& lock);
  void work();

  std::vector<uint8_t> piece_;
  size_t pieceSize_ = 0;
  bool pending_ = false;
  bool quit_ = false;
  uint16_t crc_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread helper_;
};

}  // namespace ravolk::unlha::lh
