// The text a call leaves in the caller's output buffer: one line per event
// (added, updated, skipped and why, the failure and its code).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ravolk::unlha {

class Report {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& lines() const { return lines_; }
  std::string text() const;  // lines joined, each ending in '\n'

 private:
  std::vector<std::string> lines_;
};

// Copies `text` into a caller's buffer of `size` bytes: cut to size - 1
// bytes (never inside a UTF-8 character) and always NUL-terminated. A null
// buffer or a size of 0 receives nothing.
void copyToBuffer(const std::string& text, char* buffer, size_t size);

}  // namespace ravolk::unlha
