/*
 * Converts setting values to store text and back; numbers with a fraction go through to_chars and
 * from_chars, which ignore the process locale, so the decimal point stays a dot. The numeric
 * parsers share parseWhole, which trims blanks, drops one plus sign and accepts the text only if
 * all the rest is used up.
 */
#include "settings/StoredForm.h"

#include <charconv>
#include <cmath>

#include "platform/Utf8.h"

namespace ravolk {
namespace {

std::string_view trimBlanks(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars takes no leading '+'; a stored value may carry one.
std::string_view dropPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" and a lone "+" keep their plus, so from_chars rejects them.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  return text;
}

template <typename T>
std::optional<T> parseWhole(std::string_view text) {
  text = dropPlus(trimBlanks(text));
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the pointer check is what refuses
  // "12abc", or "12.5" for an integer.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string Bool_ToStored(int16_t value) { return value != 0 ? "True" : "False"; }

std::optional<int16_t> Bool_FromStored(std::string_view text) {
  const std::string_view word = trimBlanks(text);
  if (platform::equalsIgnoringCase(word, "True")) return int16_t{-1};
  if (platform::equalsIgnoringCase(word, "False")) return int16_t{0};
  const auto number = parseWhole<double>(word);
  // from_chars reads "inf" and "nan" as doubles, so they need their own refusal.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return static_cast<int16_t>(*number != 0 ? -1 : 0);
}

std::string Int16_ToStored(int16_t value) { return std::to_string(value); }

std::optional<int16_t> Int16_FromStored(std::string_view text) {
  return parseWhole<int16_t>(text);
}

std::string Single_ToStored(float value) {
  if (value == 0) value = 0;  // no "-0"
  // Without a precision, to_chars gives the shortest text that reads back as the same float, which
  // fits easily.
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

std::optional<float> Single_FromStored(std::string_view text) {
  const auto value = parseWhole<float>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace ravolk
