/*
 * Builds repeatable filler text: the same size and seed give the same bytes.
 */
#include "tests/support/SampleText.h"

#include <random>

namespace ravolk::test {

std::string wordsText(std::size_t size, unsigned seed) {
  static const char* words[] = {"archive ", "folder ", "圧縮 ", "member ", "Photos ", "1997 ", "\r\n"};
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < size) text += words[rng() % 7];
  // Trims the last word's overshoot, possibly inside a multi-byte character.
  text.resize(size);
  return text;
}

}  // namespace ravolk::test
