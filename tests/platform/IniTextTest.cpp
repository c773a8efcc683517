/*
 * Checks the INI text layer purely in memory: parse turns text into a document, find and set work
 * on its entries, and serialize turns it back into text. Two promises run through the tests: lines
 * that nobody changed come back byte for byte, and a value that was set reads back as it was. Only
 * input that is not text makes parse fail; malformed lines are carried along. The name and value
 * checks at the end cover what one line can hold.
 */
#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <random>

namespace ravolk::platform::ini {
namespace {

// Puts the line into a section of its own and looks up K there. The two marker strings keep a
// refused text and a missing entry apart from a value that is really empty, as in "K=".
std::string valueOf(const std::string& line) {
  const auto document = parse("[S]\n" + line + "\n");
  if (!document) return "<not text>";
  const std::string* value = document->find("S", "K");
  return value ? *value : "<no entry>";
}

// Blanks are trimmed first, then one surrounding pair of quotes is removed. K="""x""" thus loses
// only its outermost quotes and gives ""x"", while a lone quote is no pair and stays. Only the
// first '=' separates, so K=a=b gives a=b.
TEST(IniDocument, ReadsValuesAsTyped) {
  struct Case {
    const char* line;
    const char* value;
  } cases[] = {
      {"K=C:\\home\\nick\\tmp", "C:\\home\\nick\\tmp"},  // a backslash is a character
      {"K=C:\\x64", "C:\\x64"},
      {"K=C:\\\\Data\\", "C:\\\\Data\\"},
      {"K = u -+ ", "u -+"},  // blanks around key and value are no part of them
      {"\tK\t=\tC:\\DATA\t", "C:\\DATA"},
      {"K=\"  quoted blanks  \"", "  quoted blanks  "},
      {"K= \"C:\\My Files\" ", "C:\\My Files"},
      {"K=\"\"\"x\"\"\"", "\"\"x\"\""},  // one pair only
      {"K=\"a\"b\"", "a\"b"},
      {"K=\"open", "\"open"},
      {"K=\"", "\""},
      {"K=\"\"", ""},
      {"K=", ""},
      {"K=a=b", "a=b"},
      {"K=x ; not a comment", "x ; not a comment"},
      {"K=ＭＳ 明朝", "ＭＳ 明朝"},
      {"k=lower-case key", "lower-case key"},
  };
  for (const auto& c : cases) EXPECT_EQ(valueOf(c.line), c.value) << c.line;
}

TEST(IniDocument, NamesMatchWithoutRegardToCase) {
  const auto document = parse("[ravolk WIN32]\nin_dir=C:\\DATA\n[Other]\nIN_DIR=elsewhere\n");
  ASSERT_TRUE(document);
  EXPECT_EQ(*document->find("Ravolk Win32", "IN_DIR"), "C:\\DATA");
  EXPECT_EQ(*document->find("OTHER", "In_Dir"), "elsewhere");
  EXPECT_EQ(document->find("Ravolk Win32", "OUT_DIR"), nullptr);
  EXPECT_EQ(document->find("Missing", "IN_DIR"), nullptr);
}

// Every line the reader does not take as a section or an entry: none of them
// may hide the entries around it, and all of them come back as they stood.
constexpr const char* kStrayLines[] = {
    "; a comment",
    "   ; an indented comment = with equals",
    "",
    "   ",
    "no equals sign",
    "=value without a key",
    "[unclosed section",
    "[]",
    "# not a comment on Windows, and no entry either",
};

TEST(IniDocument, StrayLinesArePassedOverAndKeptAsTheyStand) {
  for (const char* lineEnd : {"\n", "\r\n"}) {
    // The text starts with a UTF-8 byte order mark and an entry that belongs to no section.
    // Neither may disturb the lookups, and serialize has to give both back.
    std::string text = "\xEF\xBB\xBF" "ORPHAN=before every section";
    text += lineEnd;
    text += std::string("[Ravolk Win32]") + lineEnd + "A=1" + lineEnd;
    for (const char* stray : kStrayLines) text += std::string(stray) + lineEnd + "B=2" + lineEnd;
    // Being last, this entry is found only if no stray line ended the section, "[unclosed section"
    // and "[]" included.
    text += std::string("  TMP_DIR = \"C:\\x64\"  ") + lineEnd;

    auto document = parse(text);
    ASSERT_TRUE(document) << text;
    EXPECT_EQ(*document->find("Ravolk Win32", "A"), "1");
    EXPECT_EQ(*document->find("Ravolk Win32", "B"), "2");
    EXPECT_EQ(*document->find("Ravolk Win32", "TMP_DIR"), "C:\\x64");
    EXPECT_EQ(document->find("Ravolk Win32", "ORPHAN"), nullptr);
    EXPECT_EQ(serialize(*document), text);

    // Setting a value to what it holds changes nothing; a new value changes
    // that one line only.
    document->set("Ravolk Win32", "TMP_DIR", "C:\\x64");
    EXPECT_EQ(serialize(*document), text);
    document->set("Ravolk Win32", "tmp_dir", "D:\\");
    std::string expected = text;
    // The replaced line is 22 characters long, with its two blanks at either end. A changed line
    // is written anew without the blanks and quotes, but with the stored spelling TMP_DIR,
    // although set was called with tmp_dir.
    expected.replace(expected.find("  TMP_DIR = \"C:\\x64\"  "), 22, "TMP_DIR=D:\\");
    EXPECT_EQ(serialize(*document), expected);
  }
}

// One bad byte anywhere refuses the whole text, not just its line. The third text is valid UTF-8,
// so NUL bytes alone are reason enough. Texts with NULs need an explicit length, because a string
// built from a bare literal would end at the first one.
TEST(IniDocument, OnlyTextThatIsNotTextIsRefused) {
  for (const std::string& bad : {
           std::string("[S]\nA=\xFF\xFE\n"),
           std::string("[S]\nFont_Name=\x82\x6C\x82\x72\n"),  // CP932, not UTF-8
           std::string("[S]\nA=1\n\0\0\0", 11),
           std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),
       })
    EXPECT_FALSE(parse(bad)) << testing::PrintToString(bad);
  EXPECT_TRUE(parse(""));
}

TEST(IniDocument, SetKeepsTheFirstSpellingAndTheLayout) {
  auto document = parse("; mine\n[Ravolk Win32]\nFont_Name=A\n\n; trailing\n");
  ASSERT_TRUE(document);
  document->set("RAVOLK WIN32", "FONT_NAME", "B");
  // A new key goes directly after the last entry of its section, ahead of the blank line and the
  // trailing comment. A new section, as in the next call, goes to the end of the text.
  document->set("Ravolk Win32", "UCase", "True");
  document->set("New", "k", "v");
  EXPECT_EQ(serialize(*document),
            "; mine\n[Ravolk Win32]\nFont_Name=B\nUCase=True\n\n; trailing\n[New]\nk=v\n");
}

TEST(IniDocument, WhatIsWrittenReadsBackUnchanged) {
  // Strings of the characters that reading could take apart: blanks,
  // quotes, '=', ';', brackets and backslashes.
  const std::string alphabet = "\\nrx\" \t=;[]a\xE3\x81\x82";
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string value;
    const int length = static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) {
      // The alphabet has 15 bytes: 12 single characters and one of three bytes. The index runs
      // from 0 to 12, and 12 takes the last three bytes together; cutting them apart would make
      // text that parse refuses.
      const std::size_t at = random() % (alphabet.size() - 2);
      // The last three bytes are one character.
      value += at == alphabet.size() - 3 ? alphabet.substr(at) : alphabet.substr(at, 1);
    }
    Document document;
    document.set("S", "K", value);
    const auto back = parse(serialize(document));
    ASSERT_TRUE(back);
    const std::string* read = back->find("S", "K");
    ASSERT_TRUE(read) << testing::PrintToString(value);
    // Since reading strips one pair of quotes, a value such as "a" with its own quotes survives
    // only if it is written with another pair around it. The same holds for blanks at the ends.
    ASSERT_EQ(*read, value) << testing::PrintToString(serialize(document));
  }
}

TEST(IniNames, KeysSectionsAndValuesThatALineCanHold) {
  // '#' may start a key because it does not mark a comment here.
  for (const char* key : {"IN_DIR", "Main_Left", "フォント", "#x"}) EXPECT_TRUE(isValidKey(key)) << key;
  // Each of these would read back as something else: '=' would end the key early, a line break
  // would split the entry, outer blanks would be trimmed, and a leading '[' or ';' would make it
  // another kind of line. A byte that is not UTF-8 would get the whole text refused.
  for (const char* key : {"", "a=b", "a\nb", " lead", "trail ", "[x", ";x", "\xFF"})
    EXPECT_FALSE(isValidKey(key)) << key;
  EXPECT_TRUE(isValidSection("Ravolk Win32"));
  for (const char* section : {"", "a]b", "a\nb", " x"}) EXPECT_FALSE(isValidSection(section));
  // Outer blanks and quotes are allowed in values, unlike in keys, because quoting can carry them.
  for (const char* value : {"", " x ", "\"q\"", "C:\\new"}) EXPECT_TRUE(isValidValue(value));
  for (const std::string& value : {std::string("a\nb"), std::string("a\rb"),
                                   std::string("a\0b", 3), std::string("\x82\xA0")})
    EXPECT_FALSE(isValidValue(value)) << testing::PrintToString(value);
}

}  // namespace
}  // namespace ravolk::platform::ini
