/*
 * Checks which arguments ask for help or version text, and the shape of the version line.
 */
#include <gtest/gtest.h>

#include "app/ProgramInfo.h"

namespace ravolk {
namespace {

// Only exact --help and --version are options; every other argument stays
// the desktop program's command line.
TEST(ProgramInfo, HelpAndVersionRequests) {
  struct Case {
    std::vector<std::string> arguments;
    InfoRequest request;
  };
  // The position of an option does not matter, and help wins when both are given. Matching takes
  // the whole argument, so "--help=x" and a quoted --help inside a longer argument ask for
  // nothing.
  const Case cases[] = {
      {{}, InfoRequest::None},
      {{"--help"}, InfoRequest::Help},
      {{"--version"}, InfoRequest::Version},
      {{"C:\\A", "--version"}, InfoRequest::Version},
      {{"--version", "--help"}, InfoRequest::Help},
      {{"/U"}, InfoRequest::None},
      {{"--HELP"}, InfoRequest::None},
      {{"-h"}, InfoRequest::None},
      {{"--help=x"}, InfoRequest::None},
      {{"\"--help\" C:\\A"}, InfoRequest::None},
  };
  for (const auto& c : cases) {
    std::string where;
    for (const auto& a : c.arguments) where += "[" + a + "]";
    EXPECT_EQ(ProgramInfo_Request(c.arguments), c.request) << where;
  }
}

TEST(ProgramInfo, VersionLineFollowsGnuForm) {
  const std::string line = ProgramInfo_Version("ravolk-batch");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(line.rfind("ravolk-batch (Ravolk) ", 0), 0u) << line;
  EXPECT_EQ(line.back(), '\n');
  // Any digit will do, so a new version number needs no change here.
  EXPECT_NE(line.find_first_of("0123456789"), std::string::npos) << line;
}

}  // namespace
}  // namespace ravolk
