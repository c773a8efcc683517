/*
 * Converts between UTF-8 and code points without losing malformed input. Utf8_Decode maps each
 * byte it cannot use to its own code point in the lone surrogate range, and Utf8_Encode turns
 * exactly those back into the single bytes. Char_Upper must leave them alone, or a changed name
 * would no longer carry its original bytes.
 */
#include "engine/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace ravolk {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // lone surrogates never occur in valid text

// A UTF-8 C locale for the case tables; "C.UTF-8" ships with glibc itself.
locale_t caseLocale() {
  // Created once, on the first call, and kept for the life of the process. It stays null when
  // neither name can be opened.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

}  // namespace

std::u32string Utf8_Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Stays 0 for bytes that cannot begin a character: 80 to C1 and F5 to FF.
    int length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      length = 1;
      c = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      c = b0 & 0x07;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      // Each following byte adds six bits: E3 81 82 starts with 3, becomes C1 and ends as U+3042.
      c = (c << 6) | (b & 0x3F);
    }
    // Reject overlong forms, surrogates and values above U+10FFFF.
    if (valid && ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) ||
                  (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
      valid = false;
    }
    if (!valid) {
      // Only the first byte is given up and decoding resumes at the next one: E3 81 41 gives
      // U+DCE3, U+DC81 and the letter A.
      out.push_back(kEscapeBase + b0);
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

std::string Utf8_Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // This test must come before the three-byte case, which would otherwise write an escaped byte
    // as three bytes.
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(c - kEscapeBase));
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

char32_t Char_Upper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  if (c >= kEscapeBase && c <= kEscapeBase + 0xFF) return c;
  const locale_t locale = caseLocale();
  // Without a locale only ASCII letters are upper-cased.
  if (locale == static_cast<locale_t>(0)) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

}  // namespace ravolk
