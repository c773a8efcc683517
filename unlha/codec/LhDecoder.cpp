// The -lh5-/-lh6-/-lh7- decoder. It reads the codes into a DecodeWindow:
// straight into the window on the caller's thread, or, for long data, as
// batches of tokens that a helper thread applies. A long stream that can be
// read at any offset has its codes read in chunks on more helpers (see
// TokenChunks.h). It checks everything it reads: the tables, every position
// and length against the data so far, and the stream's size against
// packedSize.
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "unlha/codec/BitReader.h"
#include "unlha/codec/BlockStart.h"
#include "unlha/codec/DecodeWindow.h"
#include "unlha/codec/HuffmanDecode.h"
#include "unlha/codec/LhCodec.h"
#include "unlha/codec/LhConstants.h"
#include "unlha/codec/TokenChunks.h"
#include "unlha/codec/TokenPipeline.h"

namespace ravolk::unlha {
namespace {

using namespace lh;

class Decoder {
 public:
  Decoder(const LhMethod& m, ByteSource& in, uint64_t packedSize, uint64_t originalSize,
          ByteSink& out, bool strict)
      : method_(m),
        dictSize_(size_t{1} << m.dictBits),
        bits_(in, packedSize),
        source_(&in),
        packedSize_(packedSize),
        originalSize_(originalSize),
        strict_(strict),
        window_(std::make_unique<DecodeWindow>(dictSize_, originalSize, out)) {
    // Long data whose sink any thread may write is applied on a helper, so
    // that this thread only reads the codes.
    if (originalSize >= kPipelineFrom && out.writableFromAnyThread()) {
      pipeline_ = std::make_unique<TokenPipeline>(
          kPipelineBatch, [this](const uint32_t* t, size_t n) { return window_->apply(t, n); });
      if (!pipeline_->running()) pipeline_.reset();
    }
    if (pipeline_) useBatches(*pipeline_);
  }

  // A reader of chunks of a stream whose bytes from `data` are in place,
  // for data of at most `originalSize` bytes.
  Decoder(const LhMethod& m, const uint8_t* data, size_t size, uint64_t originalSize)
      : method_(m),
        dictSize_(size_t{1} << m.dictBits),
        bits_(data, size),
        // Counted from a dictionary's worth, every position inside the
        // dictionary passes the check against the data so far; the chunk's
        // `need` says how far back its matches reach.
        originalSize_(originalSize + dictSize_),
        strict_(false) {}

  DecodeResult run() {
    DecodeResult r;
    if (pipeline_ && packedSize_ >= kChunksFrom) readInChunks();
    while (error_.empty() && total_ < originalSize_) {
      if (!decodeBlock()) break;
    }
    if (pipeline_) {
      // The window's failure to write comes earlier in the data than any
      // error of the codes read after it.
      const bool applied = handOff();
      if (!pipeline_->finish() || !applied) error_ = kWriteError;
    }
    if (error_.empty() && blockLeft_ != 0 && strict_)
      error_ = "the last block holds more codes than the data needs";
    if (error_.empty() && bits_.overrun()) error_ = "the compressed data is truncated";
    if (error_.empty()) {
      if (strict_ ? !bits_.restIsZeroPadding() : bits_.bitsLeft() >= 8)
        error_ = "data follows the end of the compressed stream";
    }
    if (error_.empty() && !window_->finish()) error_ = kWriteError;
    r.crc = window_->crc();
    r.blocks = blocks_;
    r.helperChunks = helperChunks_;
    if (blocks_ > 0) r.lastBlockBits = (bits_.consumed() + 7) / 8 * 8 - blockStart_;
    r.ok = error_.empty();
    r.error = error_;
    return r;
  }

 private:
  static constexpr const char* kWriteError = "the decoded data could not be written";
  // Bits each table resolves in one look-up.
  static constexpr int kCTableBits = 12, kPTableBits = 8;
  // Batches large enough that handing them over costs little.
  static constexpr size_t kPipelineBatch = 128 * 1024;
  static constexpr uint64_t kPipelineFrom = 4u << 20;
  // Chunks of the packed stream: large beside the search for their first
  // block, small enough that a few in memory cost little. A chunk's bytes
  // reach past its end by more than the longest block (65535 codes of 47
  // bits at most, and the tables). Streams shorter than a few chunks, and
  // chunks that make too many tokens (data that packs very well), are read
  // on this thread.
  static constexpr uint64_t kChunkBytes = 2u << 20;
  static constexpr uint64_t kChunkReach = 512u << 10;
  static constexpr uint64_t kChunksFrom = 4 * kChunkBytes;
  // Stretches this thread reads while the helpers find their chunks' first
  // blocks.
  static constexpr size_t kLeadChunks = 2;
  static constexpr size_t kMaxChunkTokens = 2u << 20;
  // Bit positions a search tries between looks at whether the start has
  // become known, or the chunk is no longer wanted.
  static constexpr uint64_t kLookForStartEvery = 1024;
  // Helpers enough to keep up with the window's thread; each chunk in
  // flight takes some 7 MB for text.
  static constexpr unsigned kMaxChunkThreads = 6;

  bool fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  void useBatches(TokenBatches& batches) {
    batches_ = &batches;
    tokens_ = batches.batch();
    count_ = 0;
  }

  // Hands the batch on (to the window's thread). False once the window
  // could not write its data.
  bool handOff() {
    const size_t n = count_;
    count_ = 0;
    if (writeFailed_) return false;
    if (n == 0) return true;
    writeFailed_ = !batches_->push(n);
    tokens_ = batches_->batch();
    return !writeFailed_;
  }

  // Reads whole blocks from bit `start` of the bytes in place into `chunk`,
  // until a block would start at or after bit `stop`. False on any error.
  bool readChunk(uint64_t start, uint64_t stop, TokenChunk& chunk) {
    chunk.tokens.clear();
    useBatches(chunk.tokens);
    error_.clear();
    blocks_ = 0;
    blockLeft_ = 0;
    total_ = dictSize_;
    if (!bits_.moveTo(start)) return false;
    while (bits_.consumed() < stop) {
      if (!decodeBlock() || bits_.overrun() || blockLeft_ != 0) return false;
      if (chunk.tokens.size() + count_ > kMaxChunkTokens) return false;
    }
    if (!handOff()) return false;
    chunk.startBit = start;
    chunk.endBit = bits_.consumed();
    chunk.lastBlockStart = blockStart_;
    chunk.blocks = blocks_;
    chunk.bytes = total_ - dictSize_;
    chunk.need = dataBeforeNeeded(chunk.tokens.data(), chunk.tokens.size());
    return true;
  }

  // Reads chunk `index` (not the first) of the packed stream: its bytes
  // and those just after, then its blocks, from where it is heard to
  // start, or from the first bit position that reads as a block header
  // whose blocks read without fault.
  void readChunkAt(size_t index, TokenChunk& chunk) {
    chunk.ok = false;
    const uint64_t from = index * kChunkBytes;
    const uint64_t end = std::min(packedSize_, chunkEnd(index) + kChunkReach);
    std::vector<uint8_t>& bytes = chunk.packed;
    bytes.resize(static_cast<size_t>(end - from));
    if (source_->readAt(from, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return;
    Decoder reader(method_, bytes.data(), bytes.size(), originalSize_);
    const uint64_t stop = (chunkEnd(index) - from) * 8;
    // The start, once known, in the bits read; kUnknown before.
    const auto knownStart = [&] {
      const uint64_t bit = chunk.knownStart ? chunk.knownStart->load(std::memory_order_relaxed) : TokenChunk::kUnknown;
      return bit == TokenChunk::kUnknown || bit < from * 8 ? TokenChunk::kUnknown : bit - from * 8;
    };
    for (uint64_t bit = 0; bit < stop; ++bit) {
      if (bit % kLookForStartEvery == 0) {
        if (chunk.unwanted && chunk.unwanted->load(std::memory_order_relaxed)) break;
        if (const uint64_t start = knownStart(); start != TokenChunk::kUnknown) {
          chunk.ok = reader.readChunk(start, stop, chunk);
          break;
        }
      }
      if (!mayStartBlock(bytes.data(), bytes.size(), bit)) continue;
      if (reader.readChunk(bit, stop, chunk)) {
        chunk.ok = true;
        break;
      }
    }
    if (!chunk.ok) return;
    chunk.startBit += from * 8;
    chunk.endBit += from * 8;
    chunk.lastBlockStart += from * 8;
  }

  // Reads the codes of all but the last stretch of the stream in chunks on
  // helpers and hands on their tokens, for as long as each chunk starts
  // where the one before ended and fits the data so far. This thread reads
  // the first stretches itself meanwhile, and goes on from the end of the
  // last chunk used.
  void readInChunks() {
    uint8_t probe;
    if (source_->readAt(0, &probe, 1) != 1) return;
    const size_t count = static_cast<size_t>((packedSize_ - kChunkReach + kChunkBytes - 1) / kChunkBytes);
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    const unsigned threads = std::min(kMaxChunkThreads, cores > 3 ? cores - 3 : 1);
    const uint64_t chunkBits = kChunkBytes * 8;
    ChunkWorkers workers(count - kLeadChunks, threads, threads + 1, kPipelineBatch, kMaxChunkTokens + kPipelineBatch,
                         [this](size_t index, TokenChunk& chunk) { readChunkAt(index + kLeadChunks, chunk); });
    if (!workers.running()) return;
    while (bits_.consumed() < kLeadChunks * chunkBits) {
      if (total_ >= originalSize_ || !decodeBlock()) return;
    }
    uint64_t at = bits_.consumed();  // where the next block starts
    workers.tellStart(0, at);
    for (size_t i = kLeadChunks; i < count; ++i) {
      TokenChunk& chunk = workers.take(i - kLeadChunks);
      const bool inside = at >= chunkEnd(i) * 8;  // a block already read holds the stretch
      const bool fits = chunk.ok && chunk.startBit == at && chunk.need <= total_ &&
                        chunk.bytes <= originalSize_ - total_;
      if (!inside && fits) {
        if (!handOn(chunk.tokens)) {
          fail(kWriteError);
          return;
        }
        at = chunk.endBit;
        total_ += chunk.bytes;
        blocks_ += chunk.blocks;
        blockStart_ = chunk.lastBlockStart;
        ++helperChunks_;
      }
      workers.release(i - kLeadChunks);
      if (!inside && !fits) break;
    }
    if (!bits_.moveTo(at)) fail("the compressed data is truncated");
  }

  // Where the stretch of chunk `index` ends, in bytes: every chunk's is
  // kChunkBytes long, but the last one's, which ends short of the stream's
  // end by kChunkReach.
  uint64_t chunkEnd(size_t index) const {
    return std::min<uint64_t>((index + 1) * kChunkBytes, packedSize_ - kChunkReach);
  }

  // Hands a chunk's tokens on to the window's thread, a batch at a time.
  bool handOn(const TokenList& tokens) {
    if (!handOff()) return false;  // those of this thread first
    for (size_t done = 0; done < tokens.size();) {
      const size_t n = std::min(batchSize_, tokens.size() - done);
      std::memcpy(tokens_, tokens.data() + done, n * sizeof(uint32_t));
      count_ = n;
      if (!handOff()) return false;
      done += n;
    }
    return true;
  }

  bool readLength(uint8_t& len) {
    uint32_t v = bits_.read(3);
    if (v == 7) {
      while (bits_.read(1) == 1) {
        if (++v > kMaxCodeLen) return fail("a code length is longer than 16 bits");
        if (bits_.overrun()) return fail("the compressed data is truncated");
      }
    }
    len = static_cast<uint8_t>(v);
    return true;
  }

  // The pre-tree or the position tree (3-bit lengths with a unary tail).
  bool readSmallTable(DecodeTable& table, int nsym, int nbits, bool zeroRunField) {
    const int n = static_cast<int>(bits_.read(nbits));
    if (n == 0) {
      const int sym = static_cast<int>(bits_.read(nbits));
      if (sym >= nsym) return fail("a one-symbol table names a symbol out of range");
      table.buildSingle(sym);
      return true;
    }
    if (n > nsym) return fail("a table has more entries than its alphabet");
    uint8_t lengths[kNT > kMaxNP ? kNT : kMaxNP] = {};
    for (int i = 0; i < n;) {
      if (!readLength(lengths[i++])) return false;
      if (zeroRunField && i == 3) {
        i += static_cast<int>(bits_.read(2));
        if (i > n) return fail("a run of zero lengths passes the end of the table");
      }
    }
    if (bits_.overrun()) return fail("the compressed data is truncated");
    if (!table.build(lengths, n)) return fail("a Huffman table is not a complete code");
    return true;
  }

  bool readCTable() {
    const int n = static_cast<int>(bits_.read(kCBits));
    if (n == 0) {
      const int sym = static_cast<int>(bits_.read(kCBits));
      if (sym >= kNC) return fail("a one-symbol table names a symbol out of range");
      cTable_.buildSingle(sym);
      return true;
    }
    if (n > kNC) return fail("a table has more entries than its alphabet");
    uint8_t lengths[kNC] = {};
    for (int i = 0; i < n;) {
      const DecodeTable::Entry e = ptTable_.decode(bits_.peek(16));
      if (e.length == DecodeTable::kInvalid) return fail("an undefined pre-tree code");
      bits_.skip(e.length);
      int run = 0;
      if (e.symbol == 0) run = 1;
      else if (e.symbol == 1) run = 3 + static_cast<int>(bits_.read(4));
      else if (e.symbol == 2) run = 20 + static_cast<int>(bits_.read(9));
      else lengths[i++] = static_cast<uint8_t>(e.symbol - 2);
      if (run) {
        if (i + run > n) return fail("a run of zero lengths passes the end of the table");
        i += run;  // lengths[] is already zero
      }
      if (bits_.overrun()) return fail("the compressed data is truncated");
    }
    if (!cTable_.build(lengths, n)) return fail("a Huffman table is not a complete code");
    return true;
  }

  bool decodeBlock() {
    blockStart_ = bits_.consumed();
    ++blocks_;
    blockLeft_ = bits_.read(16);
    if (bits_.overrun()) return fail("the compressed data is truncated");
    if (blockLeft_ == 0) return fail("a block holds no codes");
    if (!readSmallTable(ptTable_, kNT, kTBits, true)) return false;
    if (!readCTable()) return false;
    if (!readSmallTable(pTable_, method_.np, method_.pbit, false)) return false;

    while (blockLeft_ > 0 && total_ < originalSize_) {
      if (batches_) {
        if (!readTokens()) return false;
        if (count_ == batchSize_ && !handOff()) return false;
      } else {
        if (!decodeFast()) return false;
        if (window_->pos() >= window_->slideAt() && !window_->slide()) return fail(kWriteError);
      }
      if (blockLeft_ == 0 || total_ >= originalSize_) break;
      if (!decodeOne()) return false;
    }
    return true;
  }

  // Decodes codes into the window while nothing near them needs a check of
  // its own: 8 bytes of the stream are buffered, two codes are left in the
  // block and two bytes in the data, and the window has room for a whole
  // match. Each step starts with one refill, enough for the longest literal
  // pair or match (16 + 16 + 15 bits). The state lives in locals meanwhile.
  // Returns false on an error.
  [[gnu::noinline]] bool decodeFast() {
    // Locals throughout: the window's byte stores could alias any member.
    uint8_t* const w = window_->bytes();
    const uint64_t dict = dictSize_, size = originalSize_;
    const DecodeTable::Pair* const pairs = cTable_.pairs();
    const DecodeTable::PositionStep* const steps = pTable_.positionSteps();
    lh::BitReader::Fast in = bits_.beginFast();
    size_t pos = window_->pos();
    // The data so far is pos + before: both grow together here. One bound
    // on pos keeps room in the window and two bytes before the data's end.
    const uint64_t before = total_ - pos;
    const uint64_t toEnd = size - before;  // > pos, as total_ < size
    const size_t slideAt = window_->slideAt();
    const size_t posLimit = toEnd - 1 < slideAt ? static_cast<size_t>(toEnd - 1) : slideAt;
    uint32_t left = blockLeft_;
    const char* error = nullptr;
    while (!error) {
      uint64_t k = safeSteps(left, UINT64_MAX, in, pos < posLimit ? posLimit - pos : 0);
      if (k == 0) {
        // Near a bound: one step at a time.
        if (!(left >= 2 && pos < posLimit && in.canRefill())) break;
        k = 1;
      }
      do {
        in.refill();
        const DecodeTable::Pair c = pairs[in.peek(kCTableBits)];
        if (c.literals) {
          // Both bytes are stored either way: the second one of a lone
          // literal is overwritten by the next output.
          in.skip(c.length);
          w[pos] = static_cast<uint8_t>(c.symbol);
          w[pos + 1] = static_cast<uint8_t>(c.symbol >> 8);
          pos += c.literals;
          left -= c.literals;
          continue;
        }
        uint32_t symbol = c.symbol;
        if (c.length == DecodeTable::kLong) {
          const DecodeTable::Entry e = cTable_.decode(in.peek(16));
          if (e.length == DecodeTable::kInvalid) {
            error = "an undefined code";
            break;
          }
          in.skip(e.length);
          symbol = e.symbol;
          if (symbol < 256) {
            w[pos++] = static_cast<uint8_t>(symbol);
            --left;
            continue;
          }
        } else {
          in.skip(c.length);
        }
        --left;
        const uint32_t len = symbol - 256 + kMinMatch;
        DecodeTable::PositionStep p = steps[in.peek(kPTableBits)];
        if (p.mask == DecodeTable::kLongStep) {
          const DecodeTable::Entry e = pTable_.decode(in.peek(16));
          if (e.length == DecodeTable::kInvalid) {
            error = "an undefined position code";
            break;
          }
          p = DecodeTable::positionStep(e.symbol, e.length);
        }
        const uint32_t offset = p.base | (static_cast<uint32_t>((in.bits >> 1) >> (63 - p.bits)) & p.mask);
        in.skip(p.bits);
        if (offset >= dict || offset >= pos + before || len > toEnd - pos) {
          error = matchError(len, offset, pos + before);
          break;
        }
        copyMatch(w + pos, len, offset + 1);
        pos += len;
      } while (--k > 0);
    }
    bits_.endFast(in);
    window_->setPos(pos);
    total_ = pos + before;
    blockLeft_ = left;
    return error ? fail(error) : true;
  }

  // Steps that may run before any of the fast loops' bounds could be hit:
  // each step takes at most two codes, one token, 7 bytes of the buffered
  // stream and kMaxMatch bytes of data or window.
  static uint64_t safeSteps(uint32_t codesLeft, uint64_t tokenRoom, const lh::BitReader::Fast& in,
                            uint64_t dataRoom) {
    if (dataRoom == 0) return 0;
    uint64_t steps = std::min<uint64_t>(codesLeft / 2, tokenRoom);
    steps = std::min<uint64_t>(steps, static_cast<uint64_t>(in.end - in.next) / 8);
    return std::min<uint64_t>(steps, (dataRoom - 1) / kMaxMatch + 1);
  }

  // The same for a window on another thread: reads codes into tokens while
  // 8 bytes of the stream are buffered, two codes are left in the block, two
  // bytes in the data and one token in the batch. Nothing here depends on
  // the data, so a step reads a literal pair or a match without a branch
  // between the two: the position code after the C code is looked up either
  // way and used only for a match. Long codes take a branch of their own.
  [[gnu::noinline]] bool readTokens() {
    const uint64_t dict = dictSize_, size = originalSize_;
    const DecodeTable::Pair* const pairs = cTable_.pairs();
    const DecodeTable::PositionStep* const steps = pTable_.positionSteps();
    lh::BitReader::Fast in = bits_.beginFast();
    uint32_t* t = tokens_ + count_;
    uint32_t* const tEnd = tokens_ + batchSize_;
    uint64_t total = total_;
    uint32_t left = blockLeft_;
    const char* error = nullptr;
    while (!error) {
      uint64_t k = safeSteps(left, static_cast<uint64_t>(tEnd - t), in, total < size - 1 ? size - 1 - total : 0);
      if (k == 0) {
        // Near a bound: one step at a time.
        if (!(left >= 2 && total < size - 1 && t < tEnd && in.canRefill())) break;
        k = 1;
      }
      do {
        // The look-ups take the bits from before the refill when those
        // hold enough, so that they need not wait for its load.
        const uint64_t ahead = in.bits;
        const int have = in.count;
        in.refill();
        DecodeTable::Pair c = pairs[ahead >> (64 - kCTableBits)];
        if (__builtin_expect(have < kCTableBits, 0)) c = pairs[in.peek(kCTableBits)];
        uint32_t symbol = c.symbol, cLength = c.length, literals = c.literals;
        if (c.length == DecodeTable::kLong) {
          const DecodeTable::Entry e = cTable_.decode(in.peek(16));
          if (e.length == DecodeTable::kInvalid) {
            error = "an undefined code";
            break;
          }
          symbol = e.symbol;
          cLength = e.length;
          literals = symbol < 256;
        }
        const bool isMatch = literals == 0;
        // Up to 16 + 16 + 15 bits: all of them in the 56 a refill leaves.
        const uint64_t afterC = in.bits << cLength;
        DecodeTable::PositionStep p = steps[(ahead << cLength) >> (64 - kPTableBits)];
        if (__builtin_expect(have < static_cast<int>(cLength) + kPTableBits, 0)) p = steps[afterC >> (64 - kPTableBits)];
        if (isMatch & (p.mask == DecodeTable::kLongStep)) {
          const DecodeTable::Entry e = pTable_.decode(static_cast<uint32_t>(afterC >> 48));
          if (e.length == DecodeTable::kInvalid) {
            error = "an undefined position code";
            break;
          }
          p = DecodeTable::positionStep(e.symbol, e.length);
        }
        const uint64_t offset = p.base | (((afterC >> 1) >> (63 - p.bits)) & p.mask);
        const uint64_t len = symbol - 256 + kMinMatch;
        // Masks rather than selects or &&, which the compiler would make
        // branches. A sign bit set: the match starts before the dictionary
        // or the data, or runs past the data's end.
        const uint64_t match = 0 - static_cast<uint64_t>(isMatch);
        if ((((dict - 1 - offset) | (total - 1 - offset) | (size - total - len)) & match) >> 63) {
          error = matchError(static_cast<uint32_t>(len), static_cast<uint32_t>(offset), total);
          break;
        }
        in.skip(static_cast<int>(cLength + (p.bits & match)));
        const uint32_t asMatch = matchToken(static_cast<uint32_t>(len), static_cast<uint32_t>(offset));
        *t++ = static_cast<uint32_t>((asMatch & match) | (literalsToken(symbol, literals) & ~match));
        total += literals + (len & match);
        left -= static_cast<uint32_t>(literals + (1 & match));
      } while (--k > 0);
    }
    bits_.endFast(in);
    count_ = static_cast<size_t>(t - tokens_);
    total_ = total;
    blockLeft_ = left;
    return error ? fail(error) : true;
  }

  // Decodes one code with every check, refilling from the source as needed
  // (the window or the batch has room for it).
  bool decodeOne() {
    --blockLeft_;
    const DecodeTable::Entry c = cTable_.decode(bits_.peek(16));
    if (c.length == DecodeTable::kInvalid) return fail("an undefined code");
    bits_.skip(c.length);
    if (c.symbol < 256) {
      put(literalsToken(c.symbol, 1));
      ++total_;
    } else {
      const uint32_t len = c.symbol - 256 + kMinMatch;
      const DecodeTable::Entry p = pTable_.decode(bits_.peek(16));
      if (p.length == DecodeTable::kInvalid) return fail("an undefined position code");
      bits_.skip(p.length);
      uint32_t offset = p.symbol;
      if (offset >= 2) offset = (1u << (offset - 1)) | bits_.read(offset - 1);
      if (const char* error = matchError(len, offset, total_)) return fail(error);
      put(matchToken(len, offset));
      total_ += len;
    }
    if (bits_.overrun()) return fail("the compressed data is truncated");
    return true;
  }

  // One token into the batch, or into the window at once (decodeBlock
  // slides it).
  void put(uint32_t token) {
    if (batches_) tokens_[count_++] = token;
    else window_->put(token);
  }

  // What is wrong with a match of `len` bytes from `offset` + 1 bytes back
  // after `total` bytes of data, or nullptr.
  const char* matchError(uint32_t len, uint32_t offset, uint64_t total) const {
    if (offset >= dictSize_) return "a position lies outside the dictionary";
    if (offset >= total) return "a position refers to bytes before the start of the data";
    if (len > originalSize_ - total) return "a match runs past the end of the data";
    return nullptr;
  }

  LhMethod method_;
  size_t dictSize_;
  lh::BitReader bits_;
  ByteSource* source_ = nullptr;  // none for a reader of chunks
  uint64_t packedSize_ = 0;
  uint64_t originalSize_;
  bool strict_;
  std::unique_ptr<DecodeWindow> window_;     // none for a reader of chunks
  std::unique_ptr<TokenPipeline> pipeline_;  // for long data only
  TokenBatches* batches_ = nullptr;          // where tokens go, when not into the window
  uint32_t* tokens_ = nullptr;               // the batch being filled
  const size_t batchSize_ = kPipelineBatch;
  size_t count_ = 0;  // tokens in the batch
  bool writeFailed_ = false;
  uint64_t total_ = 0;  // bytes of data read so far
  uint32_t blockLeft_ = 0;
  uint32_t blocks_ = 0;
  uint32_t helperChunks_ = 0;
  uint64_t blockStart_ = 0;  // bit position of the last block's start
  std::string error_;
  DecodeTable ptTable_{8};
  DecodeTable cTable_{kCTableBits, DecodeTable::Lookups::LiteralPairs};
  DecodeTable pTable_{kPTableBits, DecodeTable::Lookups::PositionSteps};
};

}  // namespace

DecodeResult lhDecode(const LhMethod& method, ByteSource& in, uint64_t packedSize,
                      uint64_t originalSize, ByteSink& out, bool strict) {
  if (!isLhMethod(method)) {
    DecodeResult r;
    r.error = "not an -lh4-, -lh5-, -lh6- or -lh7- method";
    return r;
  }
  Decoder d(method, in, packedSize, originalSize, out, strict);
  return d.run();
}

}  // namespace ravolk::unlha
