#include "unlha/format/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravolk::unlha {

namespace {
constexpr size_t kSinkBuffer = 1u << 16;

FormatError systemError(int err, const std::string& what, const std::string& name) {
  return makeError(errorKindFromErrno(err), what + " " + name + ": " + std::strerror(err));
}
}  // namespace

std::unique_ptr<FileSource> FileSource::open(const std::string& hostPath, FormatError* error) {
  // The file may have been swapped since the walk saw it: O_NONBLOCK keeps a
  // FIFO from blocking the open, O_NOFOLLOW refuses a link put in its place,
  // and fstat refuses anything else that is not a regular file.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (error) {
      *error = err == ELOOP ? makeError(ErrorKind::Io, "cannot open " + hostPath + ": it is a symbolic link")
                            : systemError(err, "cannot open", hostPath);
    }
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    if (error) *error = systemError(err, "cannot open", hostPath);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = makeError(ErrorKind::Io, "cannot open " + hostPath + ": not a regular file");
    return nullptr;
  }
  // Reads of a regular file should wait for the disk as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    if (error) *error = systemError(err, "cannot open", hostPath);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, hostPath));
}

FileSource::~FileSource() { ::close(fd_); }

size_t FileSource::read(uint8_t* buf, size_t size) {
  if (error_) return 0;
  while (true) {
    ssize_t n = ::read(fd_, buf, size);
    if (n >= 0) return size_t(n);
    if (errno == EINTR) continue;
    error_ = systemError(errno, "cannot read", name_);
    return 0;
  }
}

std::unique_ptr<FileSink> FileSink::create(const std::string& hostPath, FormatError* error) {
  int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = systemError(errno, "cannot create", hostPath);
    return nullptr;
  }
  return std::make_unique<FileSink>(fd, hostPath);
}

FileSink::FileSink(int fd, std::string nameForMessages) : fd_(fd), name_(std::move(nameForMessages)) {
  buffer_.reserve(kSinkBuffer);
}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSink::writeAll(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = systemError(errno, "cannot write", name_);
      return false;
    }
    done += size_t(n);
  }
  startWriteback(size);
  return true;
}

// The disk starts on what is written while the rest is still being made, so
// that the fsync in close() has little left to wait for. Only a hint: where
// it does not apply (a pipe), nothing happens.
void FileSink::startWriteback(size_t justWritten) {
  constexpr uint64_t kWritebackStep = 8u << 20;
  written_ += justWritten;
  if (written_ - writebackFrom_ < kWritebackStep) return;
  ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                    SYNC_FILE_RANGE_WRITE);
  writebackFrom_ = written_;
}

bool FileSink::flush() {
  bool ok = writeAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool FileSink::write(const uint8_t* data, size_t size) {
  if (error_ || fd_ < 0) return false;
  if (buffer_.size() + size > kSinkBuffer && !flush()) return false;
  // Large blocks go straight through rather than via the buffer.
  if (size >= kSinkBuffer) return writeAll(reinterpret_cast<const char*>(data), size);
  buffer_.append(reinterpret_cast<const char*>(data), size);
  return true;
}

FormatError FileSink::close() {
  if (fd_ < 0) return error_;
  if (!error_) flush();
  if (!error_ && ::fsync(fd_) != 0 && errno != EINVAL) error_ = systemError(errno, "cannot write", name_);
  if (::close(fd_) != 0 && !error_) error_ = systemError(errno, "cannot close", name_);
  fd_ = -1;
  return error_;
}

size_t MemorySource::read(uint8_t* buf, size_t size) {
  size_t n = std::min(size, size_ - pos_);
  if (n) std::memcpy(buf, data_ + pos_, n);
  pos_ += n;
  return n;
}

}  // namespace ravolk::unlha
