// ravolk-batch's one-line progress on a terminal: the member being read and
// how far the folder is, rewritten in place, and blanked before the run
// log's next lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace ravolk {

// "part3.txt  12.5 / 48.0 MB  26%"; a long member name keeps its end.
std::string ProgressLine_Text(const std::string& member, uint64_t done, uint64_t toDo);

class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& out) : out_(out) {}
  void show(const std::string& member, uint64_t done, uint64_t toDo);
  void clear();  // nothing when nothing is shown

  static constexpr std::size_t kMemberColumns = 40;

 private:
  std::ostream& out_;
  std::size_t shownColumns_ = 0;
};

}  // namespace ravolk
