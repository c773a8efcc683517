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
      // Letter case by the program's one folding rule, beyond ASCII too.
      {"CAFÉ.*", "café.txt", true},
      {"\u212A*", "kelvin", false},  // KELVIN SIGN is not "k"
      // A byte that is not UTF-8 is itself, not the Latin-1 letter of its value.
      {"é", "\xe9", false},
      {"?", "\xe9", true},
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
