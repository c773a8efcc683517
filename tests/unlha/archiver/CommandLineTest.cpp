/*
 * Checks how the text of a command line becomes a command, its switches, an archive name and file
 * patterns, and which code a malformed line gives. Parsing is not purely textual: a leading slash
 * can mean a switch or a path, so one test puts a real file on disk first. The last test goes the
 * other way and requires joined arguments to split into the same list again.
 */
#include "unlha/archiver/CommandLine.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

TEST(CommandLine, ProgramLineWithRelativeFilePattern) {
  const ParsedCommand p = parseCommandLine(
      "u -+ -xr  \"-wC:\\TEMP\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
      "\"D:\\ARC\\PHOTOS 97.LZH\" \"*.*.*.*.*.*.*.*.*.*\"");
  ASSERT_EQ(p.code, 0) << p.error;
  const CommandOptions& o = p.options;
  EXPECT_EQ(o.command, Command::Update);
  // Letters combine in one switch: -xr sets both storePaths and recurse, and leaves includeHidden
  // off because there is no "a" in it.
  EXPECT_TRUE(o.storePaths);
  EXPECT_TRUE(o.recurse);
  EXPECT_FALSE(o.includeHidden);
  EXPECT_EQ(o.workDir, "C:\\TEMP");
  EXPECT_EQ(o.excludes, (std::vector<std::string>{"386SPART.PAR", "WIN386.SWP", "PAGEFILE.SYS"}));
  EXPECT_EQ(o.archive, "D:\\ARC\\PHOTOS 97.LZH");
  // The pattern is kept as written; the parser neither shortens it nor looks for matching files.
  EXPECT_EQ(o.files, std::vector<std::string>{"*.*.*.*.*.*.*.*.*.*"});
}

TEST(CommandLine, ProgramLineWithAbsoluteFilePatternAndRootWorkFolder) {
  const ParsedCommand p = parseCommandLine(
      "u -+ -xa \"-wC:\\\"  -jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS "
      "\"D:\\ARC\\PHOTOS 97.LZH\" \"C:\\DATA\\Photos 97\\*.*.*.*.*.*.*.*.*.*\"");
  ASSERT_EQ(p.code, 0) << p.error;
  EXPECT_FALSE(p.options.recurse);
  EXPECT_TRUE(p.options.includeHidden);
  EXPECT_EQ(p.options.workDir, "C:\\");  // the backslash before the quote is plain text
  EXPECT_EQ(p.options.files, std::vector<std::string>{"C:\\DATA\\Photos 97\\*.*.*.*.*.*.*.*.*.*"});
}

TEST(CommandLine, SwitchesInEitherCaseAndPrefix) {
  const ParsedCommand p = parseCommandLine("A /XRA /O7 /E9 /JX*.BAK arc.lzh");
  ASSERT_EQ(p.code, 0) << p.error;
  EXPECT_EQ(p.options.command, Command::Add);
  // One switch, /XRA, sets all three flags, in upper case and with a slash.
  EXPECT_TRUE(p.options.storePaths && p.options.recurse && p.options.includeHidden);
  EXPECT_EQ(p.options.method, 7);
  EXPECT_EQ(p.options.effort, 9);
  EXPECT_EQ(parseCommandLine("a -e1 arc.lzh").options.effort, 1);
  // Zero stands for "no -e given". It cannot be confused with a typed value, because -e0 is
  // refused as a bad switch.
  EXPECT_EQ(parseCommandLine("a arc.lzh").options.effort, 0);
  EXPECT_EQ(p.options.excludes, std::vector<std::string>{"*.BAK"});
}

TEST(CommandLine, DashSwitchesMakeSlashAFolderSeparator) {
  const ParsedCommand p = parseCommandLine("a -x /srv/out/arc.lzh /srv/in/a.txt");
  ASSERT_EQ(p.code, 0) << p.error;
  EXPECT_EQ(p.options.archive, "/srv/out/arc.lzh");
  EXPECT_EQ(p.options.files, std::vector<std::string>{"/srv/in/a.txt"});
}

TEST(CommandLine, SlashStartsASwitchOnlyWhenItIsOneAndNoPath) {
  test::TempDir dir;
  // The file must exist before the first case is parsed; its contents do not matter, as nothing
  // here opens it as an archive.
  test::writeHostFile(dir.file("old.lzh"), "");
  struct Case {
    std::string line;
    std::string archive;
    bool storePaths;
    std::string workDir;
  } cases[] = {
      {"l " + dir.file("old.lzh"), dir.file("old.lzh"), false, ""},    // an existing file
      {"a /x " + dir.file("new.lzh"), dir.file("new.lzh"), true, ""},  // a new file in a folder
      {"l /a.lzh", "/a.lzh", false, ""},                               // no switch reads so
      {"a /w/no-such/tmp /X arc", "arc.LZH", true, "/no-such/tmp"},    // switches with '/' inside
  };
  for (const Case& c : cases) {
    const ParsedCommand p = parseCommandLine(c.line);
    ASSERT_EQ(p.code, 0) << c.line << ": " << p.error;
    EXPECT_EQ(p.options.archive, c.archive) << c.line;
    EXPECT_EQ(p.options.storePaths, c.storePaths) << c.line;
    // In the last case /w takes the rest of its argument, slashes included, so "/w/no-such/tmp"
    // gives "/no-such/tmp". The folder need not exist for the line to parse.
    EXPECT_EQ(p.options.workDir, c.workDir) << c.line;
    EXPECT_EQ(p.options.files, std::vector<std::string>{}) << c.line;
  }
}

TEST(CommandLine, ArchiveNameGetsLzhOnlyWithoutExtension) {
  EXPECT_EQ(parseCommandLine("l D:\\ARC\\MY").options.archive, "D:\\ARC\\MY.LZH");
  EXPECT_EQ(parseCommandLine("l D:\\ARC\\MY.FOLDER").options.archive, "D:\\ARC\\MY.FOLDER");
  // Only a dot in the last path component counts as an extension: the one in "sub.d" does not stop
  // .LZH from being added.
  EXPECT_EQ(parseCommandLine("l sub.d/arc").options.archive, "sub.d/arc.LZH");
}

TEST(CommandLine, BaseFolderArgument) {
  const ParsedCommand p = parseCommandLine("a -x arc.lzh C:\\SRC\\ *.txt");
  ASSERT_EQ(p.code, 0);
  // The trailing backslash is what sets the base folder apart from a file pattern, and it stays in
  // the stored value.
  EXPECT_EQ(p.options.baseDir, "C:\\SRC\\");
  EXPECT_EQ(p.options.files, std::vector<std::string>{"*.txt"});
}

TEST(CommandLine, ErrorsHaveTheirOwnCodes) {
  struct Case {
    const char* line;
    int code;
  } cases[] = {
      {"q arc.lzh", kBadCommand},   {"a -q arc.lzh", kBadSwitch}, {"a -o9 arc.lzh", kBadSwitch},
      {"a -e0 arc.lzh", kBadSwitch}, {"a -e10 arc.lzh", kBadSwitch}, {"a -e arc.lzh", kBadSwitch},
      {"a -w arc.lzh", kBadSwitch}, {"a -j arc.lzh", kBadSwitch}, {"a -x", kNoArchiveName},
      {"", kNoArchiveName},
  };
  // Effort is bounded on both sides: 0 and 10 fail while 1 and 9 parse elsewhere in these tests. A
  // switch that lacks its value fails as a bad switch, not as a missing archive name.
  for (const Case& c : cases) {
    const ParsedCommand p = parseCommandLine(c.line);
    EXPECT_EQ(p.code, c.code) << c.line;
    EXPECT_FALSE(p.error.empty()) << c.line;
  }
}

TEST(CommandLine, JoinQuotesArgumentsWithBlanks) {
  const std::vector<std::string> args{"a", "-x", "out dir/Photos 97.lzh", "*.txt"};
  EXPECT_EQ(joinArguments(args), "a -x \"out dir/Photos 97.lzh\" *.txt");
  // The quotes must vanish again on splitting, so that "out dir/Photos 97.lzh" stays one argument
  // out of four.
  EXPECT_EQ(splitArguments(joinArguments(args)), args);
}

}  // namespace
}  // namespace ravolk::unlha
