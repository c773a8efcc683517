// Conversions between setting values and their stored text.
// Parsers return nothing for text that is not a value of the type, so each
// caller can fall back to its own default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravolk {

// -1 -> "True", 0 -> "False" (any non-zero value is true).
std::string Bool_ToStored(int16_t value);
// "True"/"False" in any letter case, or a decimal number (0 is false, any
// other number true). Result is -1 or 0.
std::optional<int16_t> Bool_FromStored(std::string_view text);

std::string Int16_ToStored(int16_t value);
// Decimal integer within -32768..32767; surrounding blanks allowed.
std::optional<int16_t> Int16_FromStored(std::string_view text);

// Single-precision decimal text: "1200", "1234.5", "-30" (7 significant digits).
std::string Single_ToStored(float value);
// Decimal number (sign, fraction, exponent; blanks around allowed), finite.
std::optional<float> Single_FromStored(std::string_view text);

}  // namespace ravolk
