#include "unlha/archiver/Wildcard.h"

#include <algorithm>
#include <vector>

namespace ravolk::unlha {
namespace {

// Decodes UTF-8 leniently: a byte that does not start a valid sequence
// stands for itself, so any byte string can be matched.
std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    const size_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = lead & (0x3F >> extra);
    bool valid = extra > 0 && i + extra < s.size();
    for (size_t k = 1; valid && k <= extra; ++k) {
      const unsigned char cont = static_cast<unsigned char>(s[i + k]);
      valid = (cont & 0xC0) == 0x80;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (valid) {
      out.push_back(cp);
      i += extra + 1;
    } else {
      out.push_back(lead);
      ++i;
    }
  }
  return out;
}

char32_t fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// What is left of the pattern once the name is used up matches the empty
// rest when it is only stars and ".*" groups.
bool matchesEmpty(const std::vector<char32_t>& p, size_t from) {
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
  const std::vector<char32_t> p = decode(patternText);
  const std::vector<char32_t> n = decode(nameText);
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
        if (reach[j] && (p[i] == '?' || fold(p[i]) == fold(n[j]))) next[j + 1] = 1;
      }
    }
    // A trailing ".*" group may also match nothing at the very end.
    if (reach[n.size()] && matchesEmpty(p, i)) return true;
    reach.swap(next);
  }
  return reach[n.size()] != 0;
}

}  // namespace ravolk::unlha
