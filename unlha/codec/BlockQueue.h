// Collects the parser's tokens and writes them as blocks: chooses where one
// block ends by comparing sizes, and keeps the last block from getting so
// small that some readers refuse it.
#pragma once

#include <vector>

#include "unlha/codec/BitWriter.h"
#include "unlha/codec/BlockWriter.h"

namespace ravolk::unlha::lh {

class BlockQueue {
 public:
  // With `giveUpIfNotShrinking`, the writer is stopped (as over its limit)
  // when the first kProbeFirstBytes of the data do not shrink at all, or
  // the first kProbeBytes not by a sixty-fourth.
  BlockQueue(const LhMethod& method, BitWriter& out, bool giveUpIfNotShrinking = false);

  static constexpr uint64_t kProbeFirstBytes = 4 * 1024;
  static constexpr uint64_t kProbeBytes = 32 * 1024;

  void add(Token t) {
    tokens_.push_back(t);
    if (probing_) probe(t);
    if (tokens_.size() == static_cast<size_t>(kMaxBlockCodes)) writeSome();
  }
  // Writes what is left as the last block. `tail` holds the last bytes of
  // the data (up to kMaxMatch of them, ending at the data's end).
  void finish(const uint8_t* tail, size_t tailSize);

  const LhMethod& method() const { return method_; }

 private:
  void writeSome();
  void writeBlock(const Token* tokens, size_t count);
  bool avoidTinyLastBlock(const uint8_t* tail, size_t tailSize);
  void probe(Token t);

  const LhMethod& method_;
  BitWriter& out_;
  std::vector<Token> ownTokens_;  // used when the thread keeps no tables
  std::vector<Token>& tokens_;
  int blocksWritten_ = 0;
  bool probing_;
  bool firstLookDone_ = false;
  uint64_t probed_ = 0;  // bytes of data the tokens so far stand for
};

}  // namespace ravolk::unlha::lh
