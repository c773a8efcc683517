// The Huffman stage of a long stream, read in pieces on several threads.
//
// A piece (a chunk) is the blocks that start in one stretch of the stream.
// A helper finds where a chunk starts by trying bit positions until one
// reads as a block header whose blocks then read without fault up to the
// stretch's end, unless it hears the start first: from the helper of the
// chunk before, or from the caller, once they have read up to it. The
// caller takes the chunks in order and uses one only when it starts where
// the one before ended, so what it uses is what reading the stream from
// its start would give.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "unlha/codec/TokenPipeline.h"

namespace ravolk::unlha::lh {

// A growing array of tokens, filled a batch at a time without first
// clearing the room. It keeps its room when cleared, for the next chunk.
class TokenList : public TokenBatches {
 public:
  // Room for `expected` tokens from the start: memory that no token has
  // touched costs nothing yet.
  TokenList(size_t batchSize, size_t expected);
  uint32_t* batch() override;
  bool push(size_t n) override;
  const uint32_t* data() const { return tokens_.get(); }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  size_t batchSize_;
  std::unique_ptr<uint32_t[]> tokens_;
  size_t size_ = 0, capacity_ = 0;
};

struct TokenChunk {
  static constexpr uint64_t kUnknown = UINT64_MAX;
  // Where the chunk starts, once a thread has read up to it (else kUnknown).
  const std::atomic<uint64_t>* knownStart = nullptr;
  // Set when the chunk is no longer wanted: a search may give up.
  const std::atomic<bool>* unwanted = nullptr;

  bool ok = false;
  uint64_t startBit = 0;        // where its first block starts
  uint64_t endBit = 0;          // where the block after its last one starts
  uint64_t lastBlockStart = 0;  // where its last block starts
  uint32_t blocks = 0;
  uint64_t bytes = 0;  // the data its tokens make
  uint64_t need = 0;   // bytes of data its matches reach back before it
  TokenList tokens;
  std::vector<uint8_t> packed;  // room for its bytes of the stream

  TokenChunk(size_t batchSize, size_t expected) : tokens(batchSize, expected) {}
};

// The largest distance the matches of `tokens` reach back before their
// own data, in bytes (0 when none does).
uint64_t dataBeforeNeeded(const uint32_t* tokens, size_t n);

// Runs work(i, chunk) for i = 0 .. count-1 on helper threads, never more
// than `ahead` chunks past the oldest one not yet released, and hands the
// chunks over in order.
class ChunkWorkers {
 public:
  using Work = std::function<void(size_t index, TokenChunk& chunk)>;

  // Each chunk has room for `expected` tokens before it grows.
  ChunkWorkers(size_t count, unsigned threads, size_t ahead, size_t batchSize, size_t expected, Work work);
  // Waits for the chunks being read (their searches give up); starts no
  // others.
  ~ChunkWorkers();
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  // False when no helper thread could be had.
  bool running() const { return !threads_.empty(); }
  // Waits for chunk `index`, the oldest one not released.
  TokenChunk& take(size_t index);
  // Done with the chunk taken last: a helper may go on to the next one,
  // in its room.
  void release(size_t index);
  // Says where chunk `index` starts, for its helper not to search for it.
  // A chunk read without fault says where the next one starts.
  void tellStart(size_t index, uint64_t bit);

 private:
  void run();

  size_t count_, ahead_;
  Work work_;
  // One slot per chunk in flight, their room kept from chunk to chunk (so
  // the memory is what `ahead` chunks take, and it is not set up anew).
  std::vector<std::unique_ptr<TokenChunk>> chunks_;
  std::vector<bool> done_;
  std::unique_ptr<std::atomic<uint64_t>[]> starts_;  // per chunk, and one past the last
  size_t next_ = 0;      // the next chunk to start
  size_t released_ = 0;  // the chunks released so far
  std::atomic<bool> stop_{false};  // also read by searches, without the lock
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};

}  // namespace ravolk::unlha::lh
