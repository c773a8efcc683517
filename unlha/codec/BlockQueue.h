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
  BlockQueue(const LhMethod& method, BitWriter& out);

  void add(Token t) {
    tokens_.push_back(t);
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

  const LhMethod& method_;
  BitWriter& out_;
  std::vector<Token> tokens_;
  int blocksWritten_ = 0;
};

}  // namespace ravolk::unlha::lh
