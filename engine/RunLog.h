// The run log: the lines a batch run writes for the user. The window's list
// box mirrors it through a listener.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace ravolk {

class RunLogListener {
 public:
  virtual ~RunLogListener() = default;
  virtual void lineAdded(const std::string& /*line*/) {}  // appended and highlighted
  virtual void firstLineRemoved() {}
  virtual void cleared() {}
};

class RunLog {
 public:
  // Once the highlighted line's index passes this, each append first drops
  // the oldest line: the log holds at most kTrimIndex + 2 lines.
  static constexpr std::ptrdiff_t kTrimIndex = 30000;

  // Appends a line and highlights it.
  void Log_Add(const std::string& text);
  void clear();

  const std::deque<std::string>& lines() const { return lines_; }
  std::size_t size() const { return lines_.size(); }
  // Index of the highlighted line, -1 when none. The window sets it when the
  // user picks a line.
  std::ptrdiff_t highlighted() const { return highlighted_; }
  void setHighlighted(std::ptrdiff_t index);

  void setListener(RunLogListener* listener) { listener_ = listener; }

 private:
  std::deque<std::string> lines_;
  std::ptrdiff_t highlighted_ = -1;
  RunLogListener* listener_ = nullptr;
};

}  // namespace ravolk
