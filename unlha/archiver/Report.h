// The text a call leaves in the caller's output buffer: one line per event
// (added, updated, skipped and why, the failure and its code).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravolk::unlha {

// Every line added is passed through escapeControlCharacters: names in an
// archive are outside input, and the report ends up on terminals and in logs.
class Report {
 public:
  void add(const std::string& line);
  const std::vector<std::string>& lines() const { return lines_; }
  std::string text() const;  // lines joined, each ending in '\n'

 private:
  std::vector<std::string> lines_;
};

// The text with each control character (C0, DEL and C1) and each byte that
// is not part of well-formed UTF-8 written as \xNN (lower-case hex), so
// that it cannot drive the terminal that shows it ("\x1b]2;..." stays text).
std::string escapeControlCharacters(std::string_view text);

// Copies `text` into a caller's buffer of `size` bytes: cut to size - 1
// bytes (never inside a UTF-8 character) and always NUL-terminated. A null
// buffer or a size of 0 receives nothing.
void copyToBuffer(const std::string& text, char* buffer, size_t size);

}  // namespace ravolk::unlha
