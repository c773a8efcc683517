// UTF-8 <-> code points, and upper-casing that does not depend on the
// process locale. Bytes that are not valid UTF-8 survive a round trip.
#pragma once

#include <string>
#include <string_view>

namespace ravolk {

// Invalid bytes become U+DC80..U+DCFF (one per byte).
std::u32string Utf8_Decode(std::string_view text);
std::string Utf8_Encode(std::u32string_view text);

// The character's simple upper-case form (Unicode, as a UTF-8 C locale maps
// it); unchanged when it has none.
char32_t Char_Upper(char32_t c);

}  // namespace ravolk
