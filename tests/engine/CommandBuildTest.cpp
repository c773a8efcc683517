// The command line handed to the archiver library, byte for byte.
#include <gtest/gtest.h>

#include "engine/FolderPack.h"
#include "engine/RunLog.h"

namespace ravolk {
namespace {

// The common starting point. Tests change single fields of their own copy, so a difference in the
// expected text comes from those fields.
Settings exampleSettings() {
  Settings s;
  s.Lzh_Option = "u -+";
  s.SubDir = 1;
  s.Hiddn = 0;
  s.Jibun = 0;
  s.UCase = kTrue;
  s.TMP_DIR = "C:\\TEMP";
  return s;
}

constexpr const char* kSource = "C:\\DATA\\Photos 97";
constexpr const char* kOutput = "D:\\ARC";

// Subfolders on and the other two flags off: two spaces follow -xr, and the file pattern stands
// without a path, relative to the current folder.
TEST(PackCommandBuild, FirstExample) {
  EXPECT_EQ(PackCommand_Build(kSource, kOutput, exampleSettings()),
            "u -+ -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
            "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\"");
}

// All three flags are reversed from the first example. The switch becomes -xa with a single space
// after it, and the pattern now carries the full source folder, whose own case is kept although
// the archive name is in upper case.
TEST(PackCommandBuild, SecondExample) {
  Settings s = exampleSettings();
  s.SubDir = 0;
  s.Hiddn = 1;
  s.Jibun = 1;
  EXPECT_EQ(PackCommand_Build(kSource, kOutput, s),
            "u -+ -xa \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
            "\"D:\\ARC\\PHOTOS 97.LZH\" \"C:\\DATA\\Photos 97\\*.*.*.*.*.*.*.*.*.*\"");
}

TEST(PackCommandBuild, DirectorySwitchTable) {
  struct Case {
    int16_t subDir, hiddn;
    const char* prefix;  // everything up to and including the opening quote
  };
  // The spaces before the quote are part of the expectation: two when r is present, one when it is
  // not, whether or not a is there.
  const Case cases[] = {
      {0, 0, "u -+ -x \""},
      {0, 1, "u -+ -xa \""},
      {1, 0, "u -+ -xr  \""},
      {1, 1, "u -+ -xra  \""},
      {5, 7, "u -+ -xra  \""},  // any value but 0 sets the letter
  };
  for (const auto& c : cases) {
    Settings s = exampleSettings();
    s.SubDir = c.subDir;
    s.Hiddn = c.hiddn;
    const std::string line = PackCommand_Build(kSource, kOutput, s);
    // Compares just as many characters as the prefix has, so the rest of the command can't affect
    // this table.
    EXPECT_EQ(line.substr(0, std::string(c.prefix).size()), c.prefix)
        << c.subDir << "," << c.hiddn << ": " << line;
  }
}

TEST(PackCommandBuild, PiecesThatChangeWithTheSettings) {
  // `change` is a plain function pointer, so the lambdas in the table can't capture anything; each
  // row edits the Settings it is given.
  struct Case {
    const char* what;
    void (*change)(Settings&);
    const char* output;
    const char* expected;
  };
  // An empty Lzh_Option still leaves its separating space in front. Upper case needs exactly
  // kTrue, so 1 keeps the name as it is. A drive root gets no second backslash, and a backslash at
  // the end of TMP_DIR is passed on unchanged, directly before the closing quote.
  const Case cases[] = {
      {"empty Lzh_Option", [](Settings& s) { s.Lzh_Option.clear(); }, kOutput,
       " -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
      {"UCase false", [](Settings& s) { s.UCase = kFalse; }, kOutput,
       "u -+ -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\ARC\\Photos 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
      {"UCase 1 is not true", [](Settings& s) { s.UCase = 1; }, kOutput,
       "u -+ -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\ARC\\Photos 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
      {"output at a drive root", [](Settings&) {}, "D:\\",
       "u -+ -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
      {"TMP_DIR ending in a backslash", [](Settings& s) { s.TMP_DIR = "C:\\"; }, kOutput,
       "u -+ -xr  \"-wC:\\\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
      {"other leading switches", [](Settings& s) { s.Lzh_Option = "a -o7"; }, kOutput,
       "a -o7 -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
       "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\""},
  };
  for (const auto& c : cases) {
    Settings s = exampleSettings();
    c.change(s);
    EXPECT_EQ(PackCommand_Build(kSource, c.output, s), c.expected) << c.what;
  }
}

// A dot in the folder name is not taken for an extension: my.folder becomes MY.FOLDER.LZH.
// Full-width letters stay in lower case, and an output folder that ends in a backslash gets no
// second one.
TEST(ArchivePath, NameFromTheFolderUpperCasedByTheRule) {
  Settings s = exampleSettings();
  EXPECT_EQ(Archive_Path("C:\\x\\my.folder", "E:\\out\\", s), "E:\\out\\MY.FOLDER.LZH");
  EXPECT_EQ(Archive_Path("C:\\x\\写真ａｌｂｕｍ", "E:\\", s), "E:\\写真ａｌｂｕｍ.LZH");
}

TEST(ResultCheck, ReturnCodeTable) {
  struct Case {
    int32_t code;
    int16_t result;
    const char* line;  // nullptr: no line
  };
  // Three results: 0 for success, 1 for a failed folder, -1 for a failure that ends the run. Just
  // two codes here give -1 and a log line; their neighbour 32775 counts as an ordinary failure, so
  // the rule is no range.
  const Case cases[] = {
      {0, 0, nullptr},
      {32773, -1, "解凍ファイルを格納する空きが足りません"},
      {32774, -1, "解凍ファイル格納先はリードオンリーです"},
      {32799, 1, nullptr},
      {-1, 1, nullptr},
      {1, 1, nullptr},
      {32775, 1, nullptr},
  };
  for (const auto& c : cases) {
    // A new log for each code, so the size below counts the lines of that code alone.
    RunLog log;
    EXPECT_EQ(Result_Check(c.code, log), c.result) << c.code;
    if (c.line) {
      ASSERT_EQ(log.size(), 1u) << c.code;
      EXPECT_EQ(log.lines()[0], c.line);
    } else {
      EXPECT_EQ(log.size(), 0u) << c.code;
    }
  }
}

}  // namespace
}  // namespace ravolk
