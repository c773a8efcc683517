/*
 * Checks, decodes and encodes UTF-8, converts it to and from UTF-16, and compares text ignoring
 * letter case. utf8SequenceLength holds the validity rules, and both isValidUtf8 and decodeUtf8
 * step through text with it. decodeUtf8 does not fail on a bad byte but turns it into a code that
 * encodeUtf8 writes back as the same byte, so case folding works on any input. The UTF-16
 * conversions are strict and return nothing for malformed text.
 */
#include "platform/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace ravolk::platform {

namespace {

// A bad byte is stored as this base plus its value: 0xFF becomes 0xDCFF. Bytes below 0x80 are
// valid by themselves, so the codes run from 0xDC80 to 0xDCFF.
constexpr char32_t kEscapeBase = 0xDC00;  // lone surrogates never occur in valid text

// Expects a sequence that utf8SequenceLength has accepted, and checks nothing itself.
char32_t decodeSequence(std::string_view text, std::size_t pos, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  if (length == 1) return byte(0);
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t cp = byte(0) & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(i) & 0x3F);
  return cp;
}

// The C library's Unicode case tables, independent of the process locale.
// Without a UTF-8 locale only ASCII letters change case.
locale_t unicodeLocale() {
  // Created once, on first use, and kept for the life of the process.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

// The table's mapping, kept only when it stays on its side of ASCII.
template <typename Map>
char32_t mapWithinAsciiSide(char32_t cp, Map map) {
  const locale_t locale = unicodeLocale();
  if (locale == static_cast<locale_t>(0)) return cp;
  const char32_t mapped = static_cast<char32_t>(map(static_cast<wint_t>(cp), locale));
  // A few non-ASCII characters map into ASCII, such as the Kelvin sign to 'k'. They stay as they
  // are, so they never match a plain letter.
  return mapped < 0x80 ? cp : mapped;
}

}  // namespace

// Returns 0 for a malformed or cut-off sequence; pos must lie inside the text. The bytes E3 81 82
// start with cp 3, then give 0xC1 and 0x3042, which is above the three-byte minimum, so the length
// is 3.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t min;
  char32_t cp;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 would decode to 0. Refusing surrogates also keeps
  // the escape codes of decodeUtf8 unambiguous.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8SequenceLength(text, pos);
    if (length == 0) {
      // Moves on by one byte only, so a valid character right after the bad byte is still decoded.
      out.push_back(kEscapeBase + static_cast<unsigned char>(text[pos++]));
      continue;
    }
    out.push_back(decodeSequence(text, pos, length));
    pos += length;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Must come before the range tests, or an escaped byte would be written as a three-byte
    // sequence.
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

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  std::u16string out;
  out.reserve(utf8.size());
  for (char32_t c : decodeUtf8(utf8)) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give 0xD83D and the
      // lower ten, 0x200, give 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view utf16) {
  std::u32string points;
  points.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A low surrogate met here has no high one before it, since a proper pair is consumed whole
    // below.
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    points.push_back(c);
  }
  return encodeUtf8(points);
}

char32_t foldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  return mapWithinAsciiSide(c, towlower_l);
}

char32_t upperCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
  const char32_t upper = mapWithinAsciiSide(c, towupper_l);
  // Kept only if it folds back to the same character. Final sigma is left alone, because its
  // capital folds to the ordinary small sigma.
  return foldCase(upper) == foldCase(c) ? upper : c;
}

std::string foldCase(std::string_view text) {
  std::u32string chars = decodeUtf8(text);
  for (char32_t& c : chars) c = foldCase(c);
  return encodeUtf8(chars);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal bytes settle the matter without decoding. Otherwise both sides are folded, and malformed
  // bytes match only the same bytes.
  return a == b || foldCase(a) == foldCase(b);
}

}  // namespace ravolk::platform
