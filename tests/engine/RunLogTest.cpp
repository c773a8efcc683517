/*
 * Checks a log that holds text lines, a highlighted index and a listener. Appending moves the
 * highlight to the new line, and the index before the append, not the line count, decides whether
 * the oldest line is dropped. The listener records events as text, so their order can be compared
 * too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RunLog.h"

namespace ravolk {
namespace {

struct RecordingListener : RunLogListener {
  std::vector<std::string> events;
  void lineAdded(const std::string& line) override { events.push_back("+" + line); }
  void firstLineRemoved() override { events.push_back("-"); }
  void cleared() override { events.push_back("clear"); }
};

TEST(RunLog, AppendsAndHighlightsTheNewestLine) {
  RunLog log;
  RecordingListener listener;
  log.setListener(&listener);
  EXPECT_EQ(log.highlighted(), -1);
  log.Log_Add("a");
  log.Log_Add("b");
  EXPECT_EQ(log.highlighted(), 1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log.lines()[1], "b");
  log.clear();
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(log.highlighted(), -1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"+a", "+b", "clear"}));
}

TEST(RunLog, KeepsAtMost30002Lines) {
  RunLog log;
  for (int i = 0; i < 30002; ++i) log.Log_Add(std::to_string(i));
  EXPECT_EQ(log.size(), 30002u);  // the highlight reached 30001 only with the last append
  EXPECT_EQ(log.lines().front(), "0");

  // Attached after the fill, so events holds just the two trimmed appends. In both, the removal
  // comes before the addition: 30002 lines drop to 30001, then return to 30002.
  RecordingListener listener;
  log.setListener(&listener);
  log.Log_Add("30002");
  log.Log_Add("30003");
  EXPECT_EQ(log.size(), 30002u);
  EXPECT_EQ(log.lines().front(), "2");
  EXPECT_EQ(log.lines().back(), "30003");
  EXPECT_EQ(log.highlighted(), 30001);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"-", "+30002", "-", "+30003"}));
}

TEST(RunLog, TrimsByTheHighlightedLineNotTheCount) {
  RunLog log;
  for (int i = 0; i < 30002; ++i) log.Log_Add(std::to_string(i));
  log.setHighlighted(5);  // the user picked an early line
  // With the highlight at 5 nothing is dropped, and the append moves the highlight to the new last
  // line, 30002.
  log.Log_Add("next");
  EXPECT_EQ(log.size(), 30003u);
  EXPECT_EQ(log.lines().front(), "0");
  log.setHighlighted(40000);  // out of range: ignored
  EXPECT_EQ(log.highlighted(), 30002);
}

}  // namespace
}  // namespace ravolk
