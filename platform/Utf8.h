// UTF-8 text and the program's one rule for letter case.
//
// Every comparison that ignores letter case (names looked up on a drive,
// settings keys, the output folder against the source folder, wildcards, the
// command line's switches and extensions) folds both sides with foldCase.
// The rule: a character is replaced by its simple lower-case form from the
// Unicode tables, whatever the process locale, except that ASCII and
// non-ASCII never meet (U+212A KELVIN SIGN is not "k", U+017F LONG S is not
// "s"), as Windows does not match them either. Upper-casing follows the same
// rule, so an upper-cased name still names what the name named.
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

// Code points of the text; each byte that is not part of a well-formed
// sequence becomes one of U+DC80..U+DCFF, which encodeUtf8 turns back into
// that byte, so any byte string survives the round trip.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// UTF-8 <-> UTF-16 (characters beyond U+FFFF as surrogate pairs). Both
// return nothing for text that is not well formed (a lone surrogate, say).
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);
std::optional<std::string> utf16ToUtf8(std::u16string_view utf16);

// The character as case-insensitive comparisons see it.
char32_t foldCase(char32_t c);
// Its simple upper-case form, unless that form folds to another character
// (U+017F LONG S would become "S", U+00B5 MICRO SIGN Greek capital mu);
// unchanged when it has none.
char32_t upperCase(char32_t c);

// Every character folded; bytes that are not valid UTF-8 are kept as they are.
std::string foldCase(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace ravolk::platform
