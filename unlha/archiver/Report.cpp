/*
 * Collects a call's output as lines made harmless for a terminal, and copies text into a
 * fixed-size caller's buffer. Escaping happens when a line is added, so the stored lines and the
 * joined text need no further treatment.
 */
#include "unlha/archiver/Report.h"

#include <cstdio>
#include <cstring>

#include "platform/Utf8.h"

namespace ravolk::unlha {

namespace {

void appendEscaped(std::string& out, unsigned value) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", value);
  out += hex;
}

}  // namespace

std::string escapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const size_t length = platform::utf8SequenceLength(text, pos);
    // Only the one bad byte is escaped and skipped, so decoding resumes at the very next byte.
    if (length == 0) {
      appendEscaped(out, c);
      ++pos;
    } else if (length == 1 && (c < 0x20 || c == 0x7F)) {
      appendEscaped(out, c);
      ++pos;
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
      appendEscaped(out, static_cast<unsigned char>(text[pos + 1]));  // U+0080..U+009F
      pos += 2;
    } else {
      out.append(text.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

void Report::add(const std::string& line) { lines_.push_back(escapeControlCharacters(line)); }

std::string Report::text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out.push_back('\n');
  }
  return out;
}

void copyToBuffer(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  // Step back over continuation bytes so a character is never cut in half.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace ravolk::unlha
