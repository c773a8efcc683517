#include "unlha/format/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "unlha/codec/OldMethods.h"
#include "unlha/format/FileIo.h"
#include "unlha/format/HeaderParser.h"

namespace ravolk::unlha {

namespace {

constexpr size_t kChunk = 1u << 16;

class FileInput : public ArchiveInput {
 public:
  FileInput(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileInput() override { ::close(fd_); }
  uint64_t size() const override { return size_; }
  // Loops because pread may give fewer bytes than asked for; a count below `size` therefore means
  // that the file has ended. A call interrupted by a signal is repeated.
  int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, buf + done, size - done, off_t(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      done += size_t(n);
    }
    return int64_t(done);
  }

 private:
  int fd_;
  uint64_t size_;
};

class MemoryInput : public ArchiveInput {
 public:
  MemoryInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t size() const override { return size_; }
  int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) override {
    // Must come before the subtraction below, which would wrap for an offset past the end. In a
    // block of 100 bytes, 20 asked for at offset 90 give 10.
    if (offset >= size_) return 0;
    size_t n = std::min<uint64_t>(size, size_ - offset);
    std::memcpy(buf, data_ + offset, n);
    return int64_t(n);
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// The member's packed bytes as a stream for the decoder.
class RangeSource : public ByteSource {
 public:
  RangeSource(ArchiveInput& input, uint64_t offset, uint64_t size)
      : input_(input), start_(offset), size_(size), offset_(offset), left_(size) {}
  bool skip(uint64_t size) override {
    if (size > left_) return false;
    offset_ += size;
    left_ -= size;
    return true;
  }
  // The archive's own readAt is a pread, or a copy from memory.
  int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) const override {
    if (offset >= size_) return 0;
    return input_.readAt(start_ + offset, buf, static_cast<size_t>(std::min<uint64_t>(size, size_ - offset)));
  }
  size_t read(uint8_t* buf, size_t size) override {
    size_t n = size_t(std::min<uint64_t>(size, left_));
    if (n == 0 || failed) return 0;
    int64_t got = input_.readAt(offset_, buf, n);
    if (got <= 0) {
      failed = got < 0;
      truncated = got == 0;
      return 0;
    }
    offset_ += uint64_t(got);
    left_ -= uint64_t(got);
    return size_t(got);
  }
  bool failed = false;
  bool truncated = false;

 private:
  ArchiveInput& input_;
  const uint64_t start_, size_;
  uint64_t offset_;
  uint64_t left_;
};

// Computes the CRC of what passes through (unless the decoder gives it)
// and notes a refusal downstream.
class CrcSink : public ByteSink {
 public:
  explicit CrcSink(ByteSink& out) : out_(out) {}
  bool write(const uint8_t* data, size_t size) override {
    if (computeCrc) crc = crc16(crc, data, size);
    // Counted before the write, so a refused block is in the count too.
    count += size;
    if (!out_.write(data, size)) {
      refused = true;
      return false;
    }
    return true;
  }
  bool writableFromAnyThread() const override { return out_.writableFromAnyThread(); }
  bool computeCrc = true;
  uint16_t crc = 0;
  uint64_t count = 0;
  bool refused = false;

 private:
  ByteSink& out_;
};

FormatError ioError() { return makeError(ErrorKind::Io, "cannot read the archive"); }

// `out` has to be the caller's own sink: a CrcSink around it is no CheckedSink, so the cast would
// give null and the precise reason would be lost.
FormatError sinkError(const Member& m, const ByteSink& out) {
  if (auto* checked = dynamic_cast<const CheckedSink*>(&out); checked && checked->error())
    return checked->error();
  return makeError(ErrorKind::Io, "cannot write the data of " + m.path);
}

bool decoderMethod(Method method, LhMethod& out) {
  switch (method) {
    case Method::Lh4: out = lhMethod(4); return true;
    case Method::Lh5: out = lhMethod(5); return true;
    case Method::Lh6: out = lhMethod(6); return true;
    case Method::Lh7: out = lhMethod(7); return true;
    default: return false;
  }
}

// Empty means none of these three methods; extract() then tries decoderMethod().
std::optional<OldMethod> oldDecoderMethod(Method method) {
  switch (method) {
    case Method::Lh1: return OldMethod::Lh1;
    case Method::Lzs: return OldMethod::Lzs;
    case Method::Lz5: return OldMethod::Lz5;
    default: return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<ArchiveInput> openArchiveFile(const std::string& hostPath, FormatError* error) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // The input now owns the descriptor and closes it in its destructor; on the failure path it is
    // closed here.
    return std::make_unique<FileInput>(fd, uint64_t(st.st_size));
  }
  int err = fd < 0 ? errno : EISDIR;
  if (fd >= 0) ::close(fd);
  if (error) {
    *error = makeError(err == ENOENT ? ErrorKind::NotArchive : ErrorKind::Io,
                       "cannot open " + hostPath + ": " + std::strerror(err));
  }
  return nullptr;
}

std::unique_ptr<ArchiveInput> memoryArchiveInput(const uint8_t* data, size_t size) {
  return std::make_unique<MemoryInput>(data, size);
}

ArchiveReader::ArchiveReader(std::unique_ptr<ArchiveInput> input) : input_(std::move(input)) {}

std::unique_ptr<ArchiveReader> ArchiveReader::open(const std::string& hostPath, FormatError* error) {
  auto input = openArchiveFile(hostPath, error);
  if (!input) return nullptr;
  return std::make_unique<ArchiveReader>(std::move(input));
}

// After the end or an error finished_ makes each further call return false at once, with error_
// unchanged.
bool ArchiveReader::next(Member& member) {
  if (finished_) return false;
  FormatError peekError;
  HeaderStart start = peekHeaderStart(*input_, position_, &peekError);
  if (peekError) {
    error_ = peekError;
  } else if (start == HeaderStart::NotHeader) {
    error_ = position_ == 0 ? makeError(ErrorKind::NotArchive, "not an LZH archive")
                            : makeError(ErrorKind::Corrupt, "damaged header at offset " +
                                                                std::to_string(position_));
  } else if (start == HeaderStart::Header) {
    error_ = parseHeaderAt(*input_, position_, member);
    if (!error_) {
      // The next header starts right behind the packed data: data at 50 with a packed size of 100
      // puts it at 150. No data is read here, and extract() and copyRaw() compare the sizes with
      // the input themselves.
      position_ = member.dataOffset() + member.packedSize;
      return true;
    }
  }
  finished_ = true;
  return false;
}

// Appends to `members`, so what the caller already had in it stays.
bool ArchiveReader::readAll(std::vector<Member>& members) {
  Member member;
  while (next(member)) members.push_back(member);
  return !error_;
}

ExtractResult ArchiveReader::extract(const Member& member, ByteSink& out) {
  ExtractResult result;
  if (member.method == Method::Directory) return result;
  uint64_t size = input_->size();
  // Subtracts rather than adds, since offset plus size could overflow. With an input of 1000 bytes
  // and data at 900, a packed size of 200 is more than the 100 left and is refused.
  if (member.dataOffset() > size || member.packedSize > size - member.dataOffset()) {
    result.error = makeError(ErrorKind::Corrupt, "the data of " + member.path + " is truncated");
    return result;
  }
  CrcSink sink(out);
  // Both methods hold the bytes unpacked, so they are copied, and the CRC is left to CrcSink.
  if (member.method == Method::Stored || member.method == Method::Lz4) {
    if (member.packedSize != member.originalSize) {
      result.error = makeError(ErrorKind::Corrupt, "stored sizes of " + member.path + " differ");
      return result;
    }
    uint8_t buf[kChunk];
    uint64_t offset = member.dataOffset();
    uint64_t left = member.packedSize;
    while (left > 0) {
      size_t n = size_t(std::min<uint64_t>(left, kChunk));
      int64_t got = input_->readAt(offset, buf, n);
      // The range was checked against size() above, so a short read means that the input gives
      // less than the size it reported.
      if (got != int64_t(n)) {
        result.error = got < 0 ? ioError()
                               : makeError(ErrorKind::Corrupt, "the data of " + member.path + " is truncated");
        return result;
      }
      if (!sink.write(buf, n)) {
        result.error = sinkError(member, out);
        return result;
      }
      offset += n;
      left -= n;
    }
  } else {
    LhMethod method{};
    const std::optional<OldMethod> oldMethod = oldDecoderMethod(member.method);
    if (!oldMethod && !decoderMethod(member.method, method)) {
      result.error = makeError(ErrorKind::Unsupported,
                               "method " + member.methodIdText + " of " + member.path + " is not supported");
      return result;
    }
    RangeSource source(*input_, member.dataOffset(), member.packedSize);
    sink.computeCrc = false;  // every decoder gives the CRC of what it wrote
    DecodeResult decoded =
        oldMethod ? decodeOldMethod(*oldMethod, source, member.packedSize, member.originalSize, sink)
                  : lhDecode(method, source, member.packedSize, member.originalSize, sink);
    sink.crc = decoded.crc;
    result.bytesWritten = sink.count;
    // A read error or a refusing sink can also make the decoder fail, so both are tested first;
    // otherwise a full disk would be reported as a damaged archive.
    if (source.failed) result.error = ioError();
    else if (sink.refused) result.error = sinkError(member, out);
    else if (!decoded.ok)
      result.error = makeError(ErrorKind::Corrupt, "the data of " + member.path + " is damaged: " + decoded.error);
    if (result.error) return result;
  }
  result.bytesWritten = sink.count;
  // Length goes before CRC, so data that is too short is reported as such and not as a CRC error.
  if (sink.count != member.originalSize) {
    result.error = makeError(ErrorKind::Corrupt, "the data of " + member.path + " has the wrong length");
  } else if (sink.crc != member.crc) {
    result.error = makeError(ErrorKind::Crc, "CRC error in " + member.path);
  }
  return result;
}

// Neither decodes nor checks the CRC, so a member with an unsupported method or damaged data is
// carried over as it is.
FormatError ArchiveReader::copyRaw(const Member& member, ByteSink& out) {
  uint64_t size = input_->size();
  uint64_t total = member.totalSize();
  if (member.headerOffset > size || total > size - member.headerOffset)
    return makeError(ErrorKind::Corrupt, "the data of " + member.path + " is truncated");
  uint8_t buf[kChunk];
  uint64_t offset = member.headerOffset;
  while (total > 0) {
    size_t n = size_t(std::min<uint64_t>(total, kChunk));
    if (input_->readAt(offset, buf, n) != int64_t(n)) return ioError();
    if (!out.write(buf, n)) return sinkError(member, out);
    offset += n;
    total -= n;
  }
  return {};
}

// Parses the header a second time only to collect its bytes; the Member that comes out of it is
// dropped.
FormatError ArchiveReader::rawHeader(const Member& member, std::string& bytes) {
  Member again;
  return parseHeaderAt(*input_, member.headerOffset, again, &bytes);
}

}  // namespace ravolk::unlha
