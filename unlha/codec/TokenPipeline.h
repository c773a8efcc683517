// Runs the decoder's second stage on a helper thread: the Huffman stage
// fills batches of tokens and hands them over, the helper applies them in
// order. So a long member decodes at the pace of the slower stage rather
// than of both together.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ravolk::unlha::lh {

// Where the Huffman stage puts its tokens, a batch at a time.
class TokenBatches {
 public:
  virtual ~TokenBatches() = default;
  // The batch to fill (room for the batch size given to the maker).
  virtual uint32_t* batch() = 0;
  // Hands over the batch's first `n` tokens; batch() is then the next one.
  // False when the tokens cannot be taken.
  virtual bool push(size_t n) = 0;
};

class TokenPipeline : public TokenBatches {
 public:
  // `apply` returns false to stop the run (the batches after are dropped).
  using Apply = std::function<bool(const uint32_t* tokens, size_t n)>;

  TokenPipeline(size_t batchSize, Apply apply);
  ~TokenPipeline();
  TokenPipeline(const TokenPipeline&) = delete;
  TokenPipeline& operator=(const TokenPipeline&) = delete;

  // False when no helper thread could be had.
  bool running() const { return helper_.joinable(); }
  // The batch to fill (batchSize tokens).
  uint32_t* batch() override { return buffers_[filling_].data(); }
  // Hands over the batch's first `n` tokens; batch() is then the next one.
  // False once `apply` has failed.
  bool push(size_t n) override;
  // Waits until every batch handed over is applied and stops the helper.
  // False when `apply` failed.
  bool finish();

 private:
  static constexpr size_t kBatches = 4;

  void work();

  Apply apply_;
  std::vector<std::vector<uint32_t>> buffers_;
  std::vector<size_t> sizes_;
  size_t filling_ = 0;  // the batch the caller fills
  size_t next_ = 0;     // the oldest batch handed over and not applied
  size_t queued_ = 0;   // batches handed over and not applied
  bool done_ = false;   // no more batches come
  bool failed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread helper_;
};

}  // namespace ravolk::unlha::lh
