// The UTF-8 module and its one rule for letter case.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace ravolk::platform {
namespace {

TEST(Utf8, AnyBytesSurviveDecodeAndEncode) {
  const std::string texts[] = {
      "", "plain", "資料 ｶﾀｶﾅ 𐐨", "a\xff" "b", "\xc0\xaf", "\xed\xa0\x80", "x\xe3\x81", "\x80\xbf",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text) << testing::PrintToString(text);
  }
  // One code point per character, one per stray byte; a stray byte never
  // reads as the letter of its value.
  EXPECT_EQ(decodeUtf8("a表𐐨").size(), 3u);
  EXPECT_EQ(decodeUtf8("\xe3\x81").size(), 2u);
  EXPECT_NE(decodeUtf8("\xe9"), decodeUtf8("é"));
}

TEST(Utf8, OneFoldingRuleForComparisons) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Photos 97", "PHOTOS 97", true},
      {"café", "CAFÉ", true},
      {"Ωmega", "ωMEGA", true},
      {"資料", "資料", true},
      {"A\xff", "a\xff", true},  // stray bytes compare as they are
      {"\xff", "\xfe", false},
      // Non-ASCII letters whose case partner lies in ASCII stay apart from it.
      {"\u212A", "k", false},  // KELVIN SIGN
      {"\u212A", "K", false},
      {"\u017F", "s", false},  // LONG S
      {"\u017F", "S", false},
      {"\u0131", "I", false},  // DOTLESS I
      {"ｋ", "k", false},        // full-width letters are other letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
}

TEST(Utf8, UpperCaseKeepsTheCharacterItsFoldingRuleSees) {
  struct Case {
    char32_t in;
    char32_t out;
  } cases[] = {
      {U'a', U'A'},       {U'é', U'É'},      {U'ÿ', U'Ÿ'},     {U'ⱥ', U'Ⱥ'},
      {U'ß', U'ß'},       {U'1', U'1'},      {U'漢', U'漢'},
      {0x212A, 0x212A},   // KELVIN SIGN is upper case already
      {0x017F, 0x017F},   // LONG S would become "S", another letter to the rule
      {0x0131, 0x0131},   // DOTLESS I would become "I"
      {0x00B5, 0x00B5},   // MICRO SIGN would become Greek capital mu
      {0xDCFF, 0xDCFF},   // a stray byte stays that byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(upperCase(c.in)), static_cast<unsigned>(c.out))
        << std::hex << static_cast<unsigned>(c.in);
  }
  // The rule that makes an upper-cased name still name the same thing: a
  // character and its upper-case form are equal ignoring case.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    ASSERT_EQ(foldCase(upperCase(c)), foldCase(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace ravolk::platform
