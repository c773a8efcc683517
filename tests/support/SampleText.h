// Sample contents for tests that need real archiving work.
#pragma once

#include <cstddef>
#include <string>

namespace ravolk::test {

// Words drawn at random from a small list (Japanese among them): it
// compresses, but not so well that archiving it goes by unseen.
std::string wordsText(std::size_t size, unsigned seed);

}  // namespace ravolk::test
