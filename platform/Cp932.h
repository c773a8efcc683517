// Code page 932 (Shift_JIS as Windows uses it) through iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ravolk::platform {

// UTF-8 -> CP932. A character CP932 cannot hold is an error, never a '?':
// the result is empty and *unmappable (if given) receives that character.
// A character that would not come back unchanged from CP932 counts as one
// CP932 cannot hold ("¥", "〜" and "−" among them; "～", "－", "￥" are fine).
// Text that is not valid UTF-8 fails the same way, reporting the bad byte.
std::optional<std::string> utf8ToCp932(std::string_view utf8, std::string* unmappable = nullptr);

// UTF-8 -> CP932 whatever the text holds: each character utf8ToCp932
// refuses, and each byte that is not UTF-8, becomes `replacement`; *replaced
// (if given) says whether any did. The run log uses '?', as the system's own
// conversion writes it; archive member names use '_'.
std::string utf8ToCp932Replacing(std::string_view utf8, char replacement = '?', bool* replaced = nullptr);

// CP932 -> UTF-8. Empty on a byte sequence that is not valid CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

}  // namespace ravolk::platform
