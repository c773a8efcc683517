#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace ravolk::platform {
namespace {

TEST(Cp932, RoundTripsJapaneseText) {
  struct Case {
    const char* utf8;
    std::string cp932;
  } cases[] = {
      {"", ""},
      {"Photos 97.LZH", "Photos 97.LZH"},
      {"～", "\x81\x60"},   // U+FF5E FULLWIDTH TILDE
      {"－", "\x81\x7C"},   // U+FF0D FULLWIDTH HYPHEN-MINUS
      {"￥", "\x81\x8F"},   // U+FFE5 FULLWIDTH YEN SIGN
      {"＼", "\x81\x5F"},   // U+FF3C FULLWIDTH REVERSE SOLIDUS
      {"表", "\x95\x5C"},   // second byte is the code of '\'
      {"ソ", "\x83\x5C"},
      {"ﾌｫﾙﾀﾞ", "\xCC\xAB\xD9\xC0\xDE"},  // half-width katakana stay single bytes
      {"　", "\x81\x40"},   // U+3000 IDEOGRAPHIC SPACE
      {"全て終了しました", "\x91\x53\x82\xC4\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD"},
      {"①ⅰ髙", "\x87\x40\xFA\x40\xFB\xFC"},  // NEC and IBM extensions
      {"C:\\DATA\\~x", "C:\\DATA\\~x"},
      {"tab\there\x7F", "tab\there\x7F"},  // control characters as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

TEST(Cp932, ReportsTheFirstCharacterItCannotHold) {
  struct Case {
    const char* utf8;
    const char* unmappable;
  } cases[] = {
      {"😀", "😀"},
      {"café", "é"},
      {"abc\xFF", "\xFF"},        // not UTF-8 at all
      {"表\xE3\x81", "\xE3"},     // cut-off sequence
      // Mapped one way only by the C library: they would not come back.
      {"a¥b", "¥"},               // U+00A5 would become the byte of '\'
      {"x〜y", "〜"},             // U+301C WAVE DASH
      {"1−2", "−"},               // U+2212 MINUS SIGN
      {"表—", "—"},               // U+2014 EM DASH
      {"a‾", "‾"},                // U+203E OVERLINE would become '~'
      {"£¢¬‖", "£"},
      {"a\U000E0041b", "\U000E0041"},  // a tag character would vanish
      {"ﾌｫﾙﾀﾞ😀¥", "😀"},
  };
  for (const auto& c : cases) {
    std::string unmappable = "unchanged";
    EXPECT_EQ(utf8ToCp932(c.utf8, &unmappable), std::nullopt) << c.utf8;
    EXPECT_EQ(unmappable, c.unmappable) << c.utf8;
  }
  EXPECT_EQ(utf8ToCp932("😀"), std::nullopt);  // without a report as well
}

TEST(Cp932, ReplacingWritesAQuestionMarkForEachCharacterItCannotHold) {
  struct Case {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"全て", "\x91\x53\x82\xc4"},  // nothing to replace
      {"café", "caf?"},
      {"x〜y", "x?y"},
      {"a¥b\\", "a?b\\"},
      {"😀😀", "??"},
      {"abc\xFF", "abc?"},                  // a byte that is not UTF-8
      {"表\xE3\x81", "\x95\x5c??"},        // a cut-off sequence, byte by byte
      {"ﾌｫ—ﾙ", "\xcc\xab?\xd9"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToCp932Replacing(c.utf8), c.cp932) << c.utf8;
}

TEST(Cp932, RejectsBytesThatAreNotCp932) {
  for (const char* bad : {"\x82", "\x80", "\xA0", "\xFD", "ab\x81"})
    EXPECT_EQ(cp932ToUtf8(bad), std::nullopt) << testing::PrintToString(bad);
}

}  // namespace
}  // namespace ravolk::platform
