#include "unlha/archiver/Wildcard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace ravolk::unlha {
namespace {

// What is left of the pattern once the name is used up matches the empty
// rest when it is only stars and ".*" groups.
bool matchesEmpty(const std::u32string& p, size_t from) {
  size_t i = from;
  while (i < p.size()) {
    if (p[i] == '*') {
      ++i;
    } else if (p[i] == '.' && i + 1 < p.size() && p[i + 1] == '*') {
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool hasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool wildcardMatch(std::string_view patternText, std::string_view nameText) {
  // A byte that is not UTF-8 stands for itself, so any name can be matched.
  const std::u32string p = platform::decodeUtf8(patternText);
  const std::u32string n = platform::decodeUtf8(nameText);
  // reach[j]: pattern prefix of the current length can match name prefix j.
  // Dynamic programming keeps long star chains linear in the name's length.
  std::vector<char> reach(n.size() + 1, 0), next(n.size() + 1, 0);
  reach[0] = 1;
  for (size_t i = 0; i < p.size(); ++i) {
    std::fill(next.begin(), next.end(), 0);
    if (p[i] == '*') {
      char any = 0;
      for (size_t j = 0; j <= n.size(); ++j) {
        any = any || reach[j];
        next[j] = any;
      }
    } else {
      for (size_t j = 0; j < n.size(); ++j) {
        if (reach[j] && (p[i] == '?' || platform::foldCase(p[i]) == platform::foldCase(n[j]))) next[j + 1] = 1;
      }
    }
    // A trailing ".*" group may also match nothing at the very end.
    if (reach[n.size()] && matchesEmpty(p, i)) return true;
    reach.swap(next);
  }
  return reach[n.size()] != 0;
}

}  // namespace ravolk::unlha
