#include "cli/ProgressLine.h"

#include <cstdio>

namespace ravolk {
namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: a terminal gives each one a column at least.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += continuationByte(c) ? 0 : 1;
  return count;
}

// The last `columns` characters, behind "...", cut between two characters.
std::string tail(const std::string& text, std::size_t columns) {
  if (characters(text) <= columns) return text;
  std::size_t keep = 0, start = text.size();
  while (start > 0 && keep < columns - 3) {
    --start;
    if (!continuationByte(text[start])) ++keep;
  }
  return "..." + text.substr(start);
}

std::string megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

std::string ProgressLine_Text(const std::string& member, uint64_t done, uint64_t toDo) {
  const uint64_t percent = toDo == 0 ? 0 : (done >= toDo ? 100 : done * 100 / toDo);
  return tail(member, ProgressLine::kMemberColumns) + "  " + megabytes(done) + " / " +
         megabytes(toDo) + " MB  " + std::to_string(percent) + "%";
}

void ProgressLine::show(const std::string& member, uint64_t done, uint64_t toDo) {
  const std::string text = ProgressLine_Text(member, done, toDo);
  const std::size_t columns = characters(text);
  // A shorter line covers what is left of the longer one before it.
  const std::size_t pad = shownColumns_ > columns ? shownColumns_ - columns : 0;
  out_ << '\r' << text << std::string(pad, ' ') << std::flush;
  shownColumns_ = columns;
}

void ProgressLine::clear() {
  if (shownColumns_ == 0) return;
  out_ << '\r' << std::string(shownColumns_, ' ') << '\r' << std::flush;
  shownColumns_ = 0;
}

}  // namespace ravolk
