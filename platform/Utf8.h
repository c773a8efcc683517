// UTF-8 helpers shared by the name lookup and the settings file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravolk::platform {

// Length of the well-formed UTF-8 sequence starting at text[pos], or 0 when
// the bytes there are not one (overlong forms and surrogates included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

bool isValidUtf8(std::string_view text);

// UTF-8 <-> UTF-16 (characters beyond U+FFFF as surrogate pairs). Both
// return nothing for text that is not well formed (a lone surrogate, say).
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);
std::optional<std::string> utf16ToUtf8(std::u16string_view utf16);

// Simple case folding for comparing names the way Windows does: every
// character that has a lower-case form is replaced by it. Bytes that are not
// valid UTF-8 are kept as they are.
std::string foldCase(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace ravolk::platform
