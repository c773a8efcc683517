#include "unlha/archiver/Wildcard.h"

#include <gtest/gtest.h>

namespace ravolk::unlha {
namespace {

TEST(Wildcard, MsDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*.*.*.*.*.*.*.*.*", "readme", true},  // trailing ".*" groups match no dot
      {"*.*.*.*.*.*.*.*.*.*", "a.b.c", true},
      {"*.*.*.*.*.*.*.*.*.*", ".profile", true},
      {"*.*", "Makefile", true},
      {"*.txt", "NOTES.TXT", true},  // letters without case
      {"*.txt", "notes.txt.bak", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a表c", true},  // ? is one character, not one byte
      {"PAGEFILE.SYS", "pagefile.sys", true},
      {"PAGEFILE.SYS", "pagefile.sys2", false},
      {"*", "", true},
      {"x*", "", false},
      {"ab*.*", "ab", true},
      {"ab*.*z", "ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(Wildcard, LongStarChainsStayFast) {
  // A naive backtracking matcher takes exponential time on this.
  const std::string name(2000, 'a');
  EXPECT_FALSE(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
}

}  // namespace
}  // namespace ravolk::unlha
