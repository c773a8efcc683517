/*
 * Hands argument lists, without a program name, to BatchArguments_Parse and checks the returned
 * value. One table covers the output folder, the plain tokens, help and errors, and two shorter
 * tests cover the job count and the version flag. Bad input is recognised by a non-empty error
 * text, so each test reads either that text or the parsed fields.
 */
#include <gtest/gtest.h>

#include "cli/BatchArguments.h"

namespace ravolk {
namespace {

using Args = std::vector<std::string>;

TEST(BatchArguments, OptionsAndTokens) {
  struct Case {
    Args in;
    std::optional<std::string> out;
    Args tokens;
    bool help;
    bool bad;
  };
  const Case cases[] = {
      {{"C:\\A", "/home/x"}, std::nullopt, {"C:\\A", "/home/x"}, false, false},
      {{"--out", "D:\\ARC", "C:\\A"}, "D:\\ARC", {"C:\\A"}, false, false},
      {{"C:\\A", "-o", "/srv/out"}, "/srv/out", {"C:\\A"}, false, false},
      {{"--out=D:\\A B", "C:\\A"}, "D:\\A B", {"C:\\A"}, false, false},
      {{"--", "-odd name", "--out"}, std::nullopt, {"-odd name", "--out"}, false, false},
      {{"--help"}, std::nullopt, {}, true, false},
      {{"C:\\A", "-h"}, std::nullopt, {"C:\\A"}, true, false},
      {{"", "C:\\A"}, std::nullopt, {"", "C:\\A"}, false, false},  // empty: passed over later
      {{"--bogus", "C:\\A"}, std::nullopt, {}, false, true},
      {{"C:\\A", "--out"}, std::nullopt, {"C:\\A"}, false, true},
      {{"--out="}, "", {}, false, true},
      {{"/U"}, std::nullopt, {"/U"}, false, false},  // no uninstall switch here: a token
  };
  for (const auto& c : cases) {
    const BatchArguments parsed = BatchArguments_Parse(c.in);
    const std::string where = c.in.empty() ? "()" : c.in[0];
    EXPECT_EQ(!parsed.error.empty(), c.bad) << where;
    // After an error the other fields are not compared, so the out, tokens and help columns of a
    // bad row carry no expectation.
    if (c.bad) continue;
    EXPECT_EQ(parsed.outFolder, c.out) << where;
    EXPECT_EQ(parsed.tokens, c.tokens) << where;
    EXPECT_EQ(parsed.help, c.help) << where;
  }
}

// Without the option the count is 1. The good values reach 15 and 99999 is refused, so an upper
// limit lies somewhere between. A missing, empty, zero, negative or fractional value is an error
// too, not a silent fall back to 1.
TEST(BatchArguments, JobsTakeAWholeNumberFromOne) {
  EXPECT_EQ(BatchArguments_Parse({"C:\\A"}).jobs, 1u);
  EXPECT_EQ(BatchArguments_Parse({"--jobs", "4", "C:\\A"}).jobs, 4u);
  EXPECT_EQ(BatchArguments_Parse({"-j", "15", "C:\\A"}).jobs, 15u);
  EXPECT_EQ(BatchArguments_Parse({"--jobs=2", "C:\\A"}).jobs, 2u);
  for (const Args& bad : {Args{"--jobs"}, Args{"--jobs", "0"}, Args{"--jobs", "-3"}, Args{"--jobs=x"},
                          Args{"--jobs", "2.5"}, Args{"--jobs", "99999"}, Args{"--jobs="}}) {
    EXPECT_FALSE(BatchArguments_Parse(bad).error.empty()) << bad.back();
  }
}

TEST(BatchArguments, VersionIsAnOptionAnywhere) {
  EXPECT_TRUE(BatchArguments_Parse({"--version"}).version);
  EXPECT_TRUE(BatchArguments_Parse({"C:\\A", "--version"}).version);
  // After "--" the same word is a plain token, so the flag stays false.
  EXPECT_FALSE(BatchArguments_Parse({"--", "--version"}).version);
  EXPECT_FALSE(BatchArguments_Parse({"C:\\A"}).version);
}

}  // namespace
}  // namespace ravolk
