// The path helpers that work on text alone, and Name_UCase.
#include <gtest/gtest.h>

#include "engine/PathUtils.h"

namespace ravolk {
namespace {

struct TextCase {
  const char* in;
  const char* out;
};

TEST(PathShort, ShortensFromFivePieces) {
  const TextCase cases[] = {
      {"", ""},
      {"C:\\", "C:\\"},
      {"C:\\A\\B\\C", "C:\\A\\B\\C"},  // four pieces: unchanged
      {"C:\\Program Files\\Sub\\Deep\\Name", "C:\\Program Files\\...\\Deep\\Name"},
      {"C:\\A\\B\\C\\", "C:\\A\\...\\C\\"},  // the empty last piece counts
      {"C:\\A\\B\\C\\D\\E\\F", "C:\\A\\...\\E\\F"},
      {"\\\\server\\share\\x\\y", "\\\\...\\x\\y"},
      {"C:\\日本\\語の\\ﾌｫﾙﾀﾞ\\名前", "C:\\日本\\...\\ﾌｫﾙﾀﾞ\\名前"},
  };
  for (const auto& c : cases) EXPECT_EQ(Path_Short(c.in), c.out) << c.in;
}

TEST(PathName, TextAfterLastBackslash) {
  const TextCase cases[] = {
      {"C:\\", ""},
      {"C:\\DATA\\Photos 97", "Photos 97"},
      {"no backslash", ""},
      {"\\lead", ""},  // a backslash in first place gives no name
      {"C:\\DATA\\", ""},
      {"C:\\my.folder", "my.folder"},
  };
  for (const auto& c : cases) EXPECT_EQ(Path_Name(c.in), c.out) << c.in;
}

TEST(PathParent, UpToLastBackslashKeepingDriveRoots) {
  const TextCase cases[] = {
      {"C:\\A\\B", "C:\\A"}, {"C:\\A", "C:\\"}, {"C:\\", "C:\\"},
      {"C:\\A\\", "C:\\A"},  {"plain", ""},     {"\\", ""},
      {"ab\\c", "ab"},  // two characters not ending in ':' stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(Path_Parent(c.in), c.out) << c.in;
}

TEST(DiskFreeText, MegabytesWithTruncatedDecimal) {
  struct Case {
    uint64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, " (0M Free)"},
      {99'999, " (0M Free)"},
      {150'000, " (0.1M Free)"},
      {999'999, " (0.9M Free)"},
      {1'999'999, " (1.9M Free)"},
      {7'000'000, " (7M Free)"},
      {1'234'567'890, " (1,234.5M Free)"},
      {5'000'000'000, " (5,000M Free)"},  // beyond 32 bits
      {1'234'567'000'000, " (1,234,567M Free)"},
      {UINT64_MAX, " (18,446,744,073,709.5M Free)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Disk_FreeText(c.bytes), c.text) << c.bytes;
}

TEST(DiskFreeText, FromTheDrivesNumbers) {
  using platform::DiskSpace;
  struct Case {
    std::optional<DiskSpace> space;
    const char* text;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {DiskSpace{8, 512, 0}, ""},  // no free cluster: nothing, not " (0M Free)"
      {DiskSpace{0, 512, 10}, ""},
      {DiskSpace{8, 0, 10}, ""},
      {DiskSpace{1, 1, 99'999}, " (0M Free)"},
      {DiskSpace{8, 512, 301'408}, " (1,234.5M Free)"},        // 1,234,567,168 bytes
      {DiskSpace{64, 4096, 1'000'000}, " (262,144M Free)"},    // far beyond 32 bits
      {DiskSpace{1ull << 20, 1ull << 20, 1ull << 40}, " (18,446,744,073,709.5M Free)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Disk_FreeText(c.space), c.text);
}

TEST(NameUCase, UpperCasesAllButTheKeptRanges) {
  const TextCase cases[] = {
      {"Photos 97", "PHOTOS 97"},
      {"my.folder", "MY.FOLDER"},
      {"ａｂｚ", "ａｂｚ"},              // full-width small letters keep their case
      {"Ａｂ", "Ａｂ"},
      {"αβγως", "αβγως"},            // Greek alpha..omega, final sigma included
      {"ά", "Ά"},                    // accented Greek lies outside the range
      {"абвя", "абвя"},              // Cyrillic a..ya
      {"ёђ", "ЁЂ"},                  // ... but not the letters after it
      {"café éÿ", "CAFÉ ÉŸ"},        // Latin-1
      {"ß", "ß"},                    // no single upper-case form
      {"claſs", "CLAſS"},            // LONG S: "CLASS" would be folder "class"'s archive
      {"ひらがなｶﾀｶﾅ漢字123-_", "ひらがなｶﾀｶﾅ漢字123-_"},
      {"a\xff" "b", "A\xff" "B"},    // bytes that are not UTF-8 pass through
      {"\xc0\xaf" "x", "\xc0\xaf" "X"},          // overlong form
      {"\xed\xa0\x80" "x", "\xed\xa0\x80" "X"},  // encoded surrogate
      {"x\xe3\x81", "X\xe3\x81"},              // cut-off sequence at the end
      {"ⱥ𐐨", "Ⱥ𐐀"},                           // upper form of another length; beyond U+FFFF
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Name_UCase(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ravolk
