// Byte sources and sinks over host files and memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "unlha/codec/LhCodec.h"
#include "unlha/format/FormatError.h"

namespace ravolk::unlha {

// A source that can tell, after read() returned 0, whether that was the end
// of the data or a failure.
class CheckedSource : public ByteSource {
 public:
  virtual FormatError error() const = 0;
};

// Reads a regular host file from its start; open() refuses a symbolic link,
// a FIFO, a device or a folder (without blocking on a FIFO). A read error
// makes read() return 0 and error() tell what failed, so it is not mistaken
// for the end of the file.
class FileSource : public CheckedSource {
 public:
  static std::unique_ptr<FileSource> open(const std::string& hostPath, FormatError* error);
  ~FileSource() override;
  size_t read(uint8_t* buf, size_t size) override;
  FormatError error() const override { return error_; }

 private:
  FileSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  int fd_;
  std::string name_;
  FormatError error_;
};

// A sink that can tell why it refused bytes (a full disk, for one).
class CheckedSink : public ByteSink {
 public:
  virtual FormatError error() const = 0;
};

// Writes to a descriptor; remembers the first error for error().
class FileSink : public CheckedSink {
 public:
  // Creates or truncates a host file (mode 0666 before umask).
  static std::unique_ptr<FileSink> create(const std::string& hostPath, FormatError* error);
  // Takes ownership of an open descriptor.
  explicit FileSink(int fd, std::string nameForMessages);
  ~FileSink() override;
  bool write(const uint8_t* data, size_t size) override;
  // Flushes buffered bytes, fsyncs and closes. The sink is unusable after.
  FormatError close();
  FormatError error() const override { return error_; }

 private:
  bool flush();
  bool writeAll(const char* data, size_t size);
  void startWriteback(size_t justWritten);
  int fd_;
  std::string name_;
  std::string buffer_;
  uint64_t written_ = 0;        // bytes written through this sink
  uint64_t writebackFrom_ = 0;  // where the disk has not yet been asked to start
  FormatError error_;
};

class MemorySource : public CheckedSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t read(uint8_t* buf, size_t size) override;
  FormatError error() const override { return {}; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class StringSink : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t size) override {
    bytes.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  std::string bytes;
};

// Takes and forgets everything (testing archives).
class DiscardSink : public ByteSink {
 public:
  bool write(const uint8_t*, size_t size) override {
    count += size;
    return true;
  }
  bool writableFromAnyThread() const override { return true; }
  uint64_t count = 0;
};

}  // namespace ravolk::unlha
