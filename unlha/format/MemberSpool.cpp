/*
 * Bytes given to write() fill memory_ up to memoryLimit_, and what is left goes through spill() to
 * a file that has no name on disk. The content is thus always memory_ followed by the file, the
 * order copyTo() reads it in. A failed spill sets error_, after which write() and copyTo() refuse.
 */
#include "unlha/format/MemberSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ravolk::unlha {

namespace {
std::string defaultSpillDir() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}
}  // namespace

MemberSpool::MemberSpool(std::string spillDir, size_t memoryLimit)
    : spillDir_(spillDir.empty() ? defaultSpillDir() : std::move(spillDir)), memoryLimit_(memoryLimit) {}

MemberSpool::~MemberSpool() {
  if (fd_ >= 0) ::close(fd_);
}

void MemberSpool::clear() {
  memory_.clear();
  size_ = 0;
  // A truncated file is kept for the next spill; if truncation fails, closing drops the old bytes
  // and the next spill opens a new file.
  if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0) {
    fileSize_ = 0;
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    fileSize_ = 0;
  }
}

bool MemberSpool::spill(const uint8_t* data, size_t size) {
  if (fd_ < 0) {
    // O_TMPFILE leaves no name behind; fall back to mkstemp + unlink.
    fd_ = ::open(spillDir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      std::string pattern = spillDir_ + "/lzh-spool-XXXXXX";
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      fd_ = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_ >= 0) ::unlink(name.data());
    }
    if (fd_ < 0) {
      error_ = makeError(errorKindFromErrno(errno),
                         "cannot create a temporary file in " + spillDir_ + ": " + std::strerror(errno));
      return false;
    }
  }
  size_t done = 0;
  while (done < size) {
    // pwrite may take only part of the data, so the loop resumes at `done`. fileSize_ grows only
    // once the whole block is in.
    ssize_t n = ::pwrite(fd_, data + done, size - done, off_t(fileSize_ + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = makeError(errorKindFromErrno(errno),
                         "cannot write a temporary file in " + spillDir_ + ": " + std::strerror(errno));
      return false;
    }
    done += size_t(n);
  }
  fileSize_ += size;
  return true;
}

bool MemberSpool::write(const uint8_t* data, size_t size) {
  if (error_) return false;
  size_t toMemory = 0;
  // With a limit of 100 and 90 bytes held, a write of 30 puts 10 in memory and 20 in the file.
  if (fileSize_ == 0 && memory_.size() < memoryLimit_) {
    toMemory = std::min(size, memoryLimit_ - memory_.size());
    memory_.append(reinterpret_cast<const char*>(data), toMemory);
  }
  if (toMemory < size && !spill(data + toMemory, size - toMemory)) return false;
  size_ += size;
  return true;
}

FormatError MemberSpool::copyTo(ByteSink& out) {
  if (error_) return error_;
  auto refused = [] { return makeError(ErrorKind::Io, "cannot write the archive"); };
  if (!memory_.empty() && !out.write(reinterpret_cast<const uint8_t*>(memory_.data()), memory_.size()))
    return refused();
  if (fileSize_ == 0) return {};
  std::vector<uint8_t> buf(1u << 16);
  uint64_t offset = 0;
  while (offset < fileSize_) {
    size_t want = size_t(std::min<uint64_t>(buf.size(), fileSize_ - offset));
    // pread takes its own offset, so copying does not depend on a file position and can be
    // repeated. A return of 0 before fileSize_ is an error.
    ssize_t n = ::pread(fd_, buf.data(), want, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return makeError(ErrorKind::Io, "cannot read back a temporary file");
    if (!out.write(buf.data(), size_t(n))) return refused();
    offset += uint64_t(n);
  }
  return {};
}

}  // namespace ravolk::unlha
