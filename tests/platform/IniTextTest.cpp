#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <random>

namespace ravolk::platform::ini {
namespace {

TEST(IniValue, EscapesOnlyWhatALineCannotHold) {
  struct Case {
    std::string value;
    std::string text;
  } cases[] = {
      {"C:\\DATA\\Photos 97", "C:\\DATA\\Photos 97"},  // paths stay readable
      {"C:\\", "C:\\"},
      {" u -+ ", " u -+ "},
      {"a=b;c", "a=b;c"},
      {"ＭＳ 明朝", "ＭＳ 明朝"},
      {"one\ntwo\r\n", "one\\ntwo\\r\\n"},
      {"C:\\new", "C:\\\\new"},  // "\n" here is text, not a line break
      {"C:\\x41", "C:\\\\x41"},
      {"a\\\\b", "a\\\\\\b"},
      {std::string("\0\xFF", 2), "\\x00\\xFF"},
      {"\\\n", "\\\\\\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeValue(c.value), c.text) << c.value;
    EXPECT_EQ(decodeValue(c.text), c.value) << c.text;
  }
}

TEST(IniValue, EveryStringComesBack) {
  // Strings made of the characters that matter to the escaping.
  const std::string alphabet("\\nrx0AF=;[ \n\r\0\xFF\xE3\x81\x82", 18);
  std::mt19937 random(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string value;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) value += alphabet[random() % alphabet.size()];
    const std::string text = encodeValue(value);
    ASSERT_EQ(text.find_first_of(std::string("\n\r\0", 3)), std::string::npos)
        << testing::PrintToString(value);
    ASSERT_EQ(decodeValue(text), value) << testing::PrintToString(value);
  }
}

TEST(IniValue, HandWrittenBackslashesStayLiteral) {
  EXPECT_EQ(decodeValue("C:\\DATA\\Tools"), "C:\\DATA\\Tools");
  EXPECT_EQ(decodeValue("\\x4"), "\\x4");
  EXPECT_EQ(decodeValue("end\\"), "end\\");
}

TEST(IniDocument, ParsesSectionsCommentsAndWindowsLineEnds) {
  const auto document = parse(
      "; settings\r\n\r\n[Ravolk Win32]\r\nIN_DIR=C:\\DATA\r\n  Font_Name = ＭＳ 明朝\r\n"
      "[Other]\nIN_DIR=elsewhere");
  ASSERT_TRUE(document);
  EXPECT_EQ(*document->find("ravolk win32", "in_dir"), "C:\\DATA");
  EXPECT_EQ(*document->find("Ravolk Win32", "FONT_NAME"), " ＭＳ 明朝");
  EXPECT_EQ(*document->find("Other", "IN_DIR"), "elsewhere");
  EXPECT_EQ(document->find("Ravolk Win32", "OUT_DIR"), nullptr);
  EXPECT_EQ(document->find("Missing", "IN_DIR"), nullptr);
}

TEST(IniDocument, AcceptsAByteOrderMark) {
  const auto document = parse("\xEF\xBB\xBF[Ravolk Win32]\r\nUCase=False\r\n");
  ASSERT_TRUE(document);
  EXPECT_EQ(*document->find("Ravolk Win32", "UCase"), "False");
  EXPECT_EQ(serialize(*document), "[Ravolk Win32]\nUCase=False\n");
}

TEST(IniDocument, RejectsWhatIsNotASettingsFile) {
  for (const std::string& bad : {
           std::string("[Ravolk Win32]\nno equals sign\n"),
           std::string("[Ravolk Win32\nA=1\n"),
           std::string("[]\nA=1\n"),
           std::string("[S]\n=value\n"),
           std::string("A=1\n[S]\n"),  // an entry outside every section
           std::string("[S]\nA=\xFF\xFE\n"),
           std::string("[S]\nA=1\n\0\0\0", 11),
       })
    EXPECT_FALSE(parse(bad)) << testing::PrintToString(bad);
}

TEST(IniDocument, SetKeepsTheFirstSpellingAndTheLayout) {
  auto document = parse("; mine\n[Ravolk Win32]\nFont_Name=A\n\n; trailing\n");
  ASSERT_TRUE(document);
  document->set("RAVOLK WIN32", "FONT_NAME", "B");
  document->set("Ravolk Win32", "UCase", "True");
  document->set("New", "k", "v");
  EXPECT_EQ(serialize(*document),
            "; mine\n[Ravolk Win32]\nFont_Name=B\nUCase=True\n\n; trailing\n[New]\nk=v\n");
}

TEST(IniNames, KeysAndSectionsThatALineCanHold) {
  for (const char* key : {"IN_DIR", "Main_Left", "フォント"}) EXPECT_TRUE(isValidKey(key)) << key;
  for (const char* key : {"", "a=b", "a\nb", " lead", "trail ", "[x", ";x", "#x", "\xFF"})
    EXPECT_FALSE(isValidKey(key)) << key;
  EXPECT_TRUE(isValidSection("Ravolk Win32"));
  for (const char* section : {"", "a]b", "a\nb", " x"}) EXPECT_FALSE(isValidSection(section));
}

}  // namespace
}  // namespace ravolk::platform::ini
