/*
 * Builds small folder trees on disk, runs collectFiles over them and checks what comes back. A
 * test makes its own TempDir, turns a command line into options with optionsFor, and passes these
 * with the folder, the files to leave out and a Report. Entries, failure code and error text
 * return in the CollectResult, while notes about skipped or renamed files go to the Report, so the
 * tests look in both places. The thread count is not an argument: it travels through the
 * UNLHA_THREADS environment variable, which one test sets around each call.
 */
#include "unlha/archiver/FileCollector.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

using test::TempDir;
using test::writeHostFile;

// Keeps the order of the entries, so a comparison with an expected list checks the order as well
// as the names.
std::vector<std::string> storedPaths(const CollectResult& r) {
  std::vector<std::string> paths;
  for (const SourceEntry& e : r.entries) paths.push_back(e.storedPath);
  return paths;
}

CommandOptions optionsFor(const std::string& line) { return parseCommandLine(line).options; }

TEST(FileCollector, SpecialFilesAndLinkLoopsAreSkippedNotFollowed) {
  TempDir dir;
  writeHostFile(dir.file("a.txt"), "a");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink(".", dir.file("loop").c_str()), 0);        // a folder that contains itself
  ASSERT_EQ(::symlink("missing", dir.file("dangling").c_str()), 0);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = dir.file("sock");
  // The path must be strictly shorter than sun_path: addr starts zeroed, so the byte after the
  // copied path is still zero and ends the string.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  // Binding is what creates the socket file in the folder; no listener or peer is needed for the
  // walk to meet it.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  Report report;
  const CollectResult r = collectFiles(optionsFor("a -xr x.lzh *.*"), dir.path(), {}, report);
  ::close(s);
  ASSERT_EQ(r.code, 0) << r.error;
  // The dangling link is checked only here, by its absence from the entries; the report checks
  // below cover the pipe, the socket and the loop.
  EXPECT_EQ(storedPaths(r), std::vector<std::string>{"a.txt"});
  const std::string text = report.text();
  EXPECT_NE(text.find("not a regular file): " + dir.file("pipe")), std::string::npos) << text;
  EXPECT_NE(text.find("not a regular file): " + dir.file("sock")), std::string::npos) << text;
  EXPECT_NE(text.find("symbolic link): " + dir.file("loop")), std::string::npos) << text;
}

// The walk's first folder is shared out among threads: the entries, the
// report lines and the first failure must be those of one thread.
TEST(FileCollector, AWalkOnManyThreadsFindsWhatOneThreadFinds) {
  TempDir dir;
  // Five folders with three files each, one of them a level deeper, give several threads something
  // to share; with top.txt that makes 16 regular files. The link in each folder adds an entry that
  // is not a regular file.
  for (const char* sub : {"a", "b", "c", "d", "e"}) {
    ::mkdir(dir.file(sub).c_str(), 0755);
    ::mkdir(dir.file(std::string(sub) + "/inner").c_str(), 0755);
    for (const char* name : {"1.txt", "2.txt", "inner/3.txt"}) writeHostFile(dir.file(std::string(sub) + "/" + name), "x");
    ASSERT_EQ(::symlink("1.txt", dir.file(std::string(sub) + "/link").c_str()), 0);
  }
  ::mkdir(dir.file("empty").c_str(), 0755);
  writeHostFile(dir.file("top.txt"), "x");
  struct Run {
    CollectResult result;
    std::string report;
  };
  // The variable is set before collectFiles starts and removed after it returns, so it is not
  // changed during the walk. The report's text is copied into the Run because the Report itself
  // ends with the lambda.
  auto walk = [&](const char* threads, const char* line) {
    ::setenv("UNLHA_THREADS", threads, 1);
    Report report;
    Run run{collectFiles(optionsFor(line), dir.path(), {}, report), ""};
    run.report = report.text();
    ::unsetenv("UNLHA_THREADS");
    return run;
  };
  for (const char* line : {"a -xr x.lzh *.*", "a -xr x.lzh *.txt"}) {
    SCOPED_TRACE(line);
    // The run on one thread is the reference. Both the list of paths and the report text are
    // compared whole, so a difference in order alone fails the test.
    const Run one = walk("1", line), many = walk("8", line);
    ASSERT_EQ(one.result.code, 0) << one.result.error;
    EXPECT_EQ(storedPaths(many.result), storedPaths(one.result));
    EXPECT_EQ(many.report, one.report);
  }
  // A name that is not UTF-8 in the middle of the tree: the same failure.
  writeHostFile(dir.file("c/caf\xE9.txt"), "x");
  // The bad name is added only after the good rounds, because from now on the walk fails. The
  // reports must still match, so lines from folders a single thread would not have reached before
  // failing may not show up.
  const Run one = walk("1", "a -xr x.lzh *.*"), many = walk("8", "a -xr x.lzh *.*");
  EXPECT_EQ(one.result.code, kNameNotCp932);
  EXPECT_EQ(many.result.code, one.result.code);
  EXPECT_EQ(many.result.error, one.result.error);
  EXPECT_EQ(many.report, one.report);
}

TEST(FileCollector, NameThatIsNotUtf8IsAnErrorNamingTheFile) {
  TempDir dir;
  writeHostFile(dir.file("ok.txt"), "x");
  // In UTF-8 the byte E9 opens a three-byte sequence, but a dot follows where a continuation byte
  // must stand, so the name is invalid.
  writeHostFile(dir.file("caf\xE9.txt"), "x");  // Latin-1, not UTF-8
  Report report;
  const CollectResult r = collectFiles(optionsFor("a -x x.lzh *"), dir.path(), {}, report);
  EXPECT_EQ(r.code, kNameNotCp932);
  EXPECT_NE(r.error.find("caf\xE9.txt"), std::string::npos) << r.error;
}

TEST(FileCollector, LeavesOutTheFilesItIsTold) {
  TempDir dir;
  writeHostFile(dir.file("a.txt"), "a");
  writeHostFile(dir.file("OUT.LZH"), "archive being written");
  struct stat st;
  ASSERT_EQ(::stat(dir.file("OUT.LZH").c_str(), &st), 0);
  Report report;
  // The file to leave out is given by device and inode, not by name. OUT.LZH matches the *
  // pattern, so without that pair it would be collected as well.
  const CollectResult r =
      collectFiles(optionsFor("a -x OUT.LZH *"), dir.path(), {{st.st_dev, st.st_ino}}, report);
  EXPECT_EQ(storedPaths(r), std::vector<std::string>{"a.txt"});
}

TEST(FileCollector, FolderPartOfARelativeFilePatternIsKept) {
  TempDir dir;
  writeHostFile(dir.file("a.txt"), "a");
  ::mkdir(dir.file("sub").c_str(), 0755);
  writeHostFile(dir.file("sub/b.txt"), "b");
  writeHostFile(dir.file("sub/c.dat"), "c");
  Report report;
  // The backslash in the pattern becomes a slash in the stored path. a.txt is left out by the
  // folder part and sub/c.dat by the extension.
  CollectResult r = collectFiles(optionsFor("a -x x.lzh sub\\*.txt"), dir.path(), {}, report);
  EXPECT_EQ(storedPaths(r), std::vector<std::string>{"sub/b.txt"});
  r = collectFiles(optionsFor("a x.lzh sub\\*.txt"), dir.path(), {}, report);
  EXPECT_EQ(storedPaths(r), std::vector<std::string>{"b.txt"}) << "without -x only names are stored";
  r = collectFiles(optionsFor("a -x x.lzh ..\\*"), dir.path(), {}, report);
  EXPECT_NE(r.code, 0) << "a file pattern that climbs out is refused";
}

TEST(FileCollector, TwoFilesNeverShareAStoredName) {
  TempDir dir;
  writeHostFile(dir.file("a.txt"), "top");
  writeHostFile(dir.file("sub/a.txt"), "inner");
  writeHostFile(dir.file("sub/deeper/a.txt"), "deepest");
  writeHostFile(dir.file("other/sub/a.txt"), "elsewhere");
  Report report;
  // Without -x the later ones keep their folder paths.
  CollectResult r = collectFiles(optionsFor("a -r x.lzh *"), dir.path(), {}, report);
  ASSERT_EQ(r.code, 0) << r.error;
  // The top a.txt comes first and takes the bare name; the other three find it taken and fall back
  // to their folder paths.
  EXPECT_EQ(storedPaths(r), (std::vector<std::string>{"a.txt", "other/sub/a.txt", "sub/a.txt",
                                                      "sub/deeper/a.txt"}));
  EXPECT_NE(report.text().find("stored with its folder path (a.txt is taken): sub/a.txt"), std::string::npos)
      << report.text();

  // One file named by two patterns is stored once.
  Report twice;
  // Both patterns match the same file on disk, which is a repeat and not a clash of names, so the
  // run succeeds. The fresh Report keeps lines of the earlier run out of the check.
  r = collectFiles(optionsFor("a x.lzh *.txt a.*"), dir.path(), {}, twice);
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(storedPaths(r), std::vector<std::string>{"a.txt"});
  EXPECT_NE(twice.text().find("skipped (named twice): " + dir.file("a.txt")), std::string::npos) << twice.text();

  // Two folders can give the same path (with -x, or when the folder path is
  // taken too): a failure, not a file left out.
  const std::string lines[] = {"a -x x.lzh sub\\a.txt " + dir.file("other/sub/a.txt"),
                               "a x.lzh *.txt sub\\a.txt " + dir.file("other/sub/a.txt")};
  // In the second line the top file takes a.txt, sub\a.txt falls back to sub/a.txt, and the last
  // file finds both its name and its folder path taken. The error has to name that last file by
  // its full path on disk.
  for (const std::string& line : lines) {
    r = collectFiles(optionsFor(line), dir.path(), {}, report);
    EXPECT_EQ(r.code, kDuplicateName) << line;
    EXPECT_NE(r.error.find(dir.file("other/sub/a.txt")), std::string::npos) << r.error;
  }
}

TEST(FileCollector, NothingMatchedIsAnError) {
  TempDir dir;
  writeHostFile(dir.file("a.txt"), "a");
  Report report;
  // A pattern without a match and a pattern in a folder that does not exist give the same code.
  EXPECT_EQ(collectFiles(optionsFor("a -x x.lzh *.doc"), dir.path(), {}, report).code, kNoFiles);
  EXPECT_EQ(collectFiles(optionsFor("a -x x.lzh missing\\*"), dir.path(), {}, report).code, kNoFiles);
}

}  // namespace
}  // namespace ravolk::unlha
