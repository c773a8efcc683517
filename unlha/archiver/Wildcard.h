// MS-DOS wildcards on file names.
//
// `*` matches any run of characters (dots too), `?` exactly one character,
// letters compare without regard to case (platform::foldCase), and a
// trailing `.*` also matches a name without a dot, so "*.*" and
// "*.*.*.*.*.*.*.*.*.*" match every name.
// Names and patterns are UTF-8; `?` stands for one character, not one byte.
#pragma once

#include <string_view>

namespace ravolk::unlha {

bool wildcardMatch(std::string_view pattern, std::string_view name);

// True when the pattern holds `*` or `?`.
bool hasWildcard(std::string_view pattern);

}  // namespace ravolk::unlha
