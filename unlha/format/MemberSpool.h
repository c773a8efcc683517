// Holds a compressed member until it is written: in memory up to a limit,
// the rest in an unlinked temporary file, so memory stays bounded however
// large the member.
#pragma once

#include <cstdint>
#include <string>

#include "unlha/codec/LhCodec.h"
#include "unlha/format/FormatError.h"

namespace ravolk::unlha {

class MemberSpool : public ByteSink {
 public:
  MemberSpool(std::string spillDir, size_t memoryLimit);
  ~MemberSpool() override;
  MemberSpool(const MemberSpool&) = delete;
  MemberSpool& operator=(const MemberSpool&) = delete;

  bool write(const uint8_t* data, size_t size) override;
  // Forgets everything written (for a second attempt).
  void clear();
  uint64_t size() const { return size_; }
  const FormatError& error() const { return error_; }

  // Writes the whole content to `out`.
  FormatError copyTo(ByteSink& out);

 private:
  bool spill(const uint8_t* data, size_t size);
  std::string spillDir_;
  size_t memoryLimit_;
  std::string memory_;
  int fd_ = -1;
  uint64_t fileSize_ = 0;
  uint64_t size_ = 0;
  FormatError error_;
};

}  // namespace ravolk::unlha
