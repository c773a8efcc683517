// Extraction never leaves the target folder and never follows a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "unlha/format/SafeExtract.h"

namespace ravolk::unlha {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary root with two sibling folders. ExtractTarget is opened on
// "target", while "outside" stands for the rest of the disk, so anything created or changed there
// proves that a member escaped.
class SafeExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and root_ may
    // only be taken from it after the call.
    std::string pattern = (fs::temp_directory_path() / "safe-extract-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "target");
    fs::create_directory(root_ / "outside");
    FormatError e;
    target_ = ExtractTarget::open((root_ / "target").string(), &e);
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests can use
    // target_ without checking it.
    ASSERT_TRUE(target_) << e.message;
  }
  // remove_all deletes a symbolic link itself and not what it points to, so links planted by a
  // test need no special care.
  void TearDown() override { fs::remove_all(root_); }

  // Runs one member through createFile, write and finish. A FormatError is true when it holds an
  // error, so ASSERT_FALSE on the result means the write succeeded. The fixed time is the one
  // WritesFilesFoldersAndTimes looks for.
  FormatError writeFile(const std::string& member, const std::string& data, bool overwrite = false) {
    FormatError e;
    auto file = target_->createFile(member, overwrite, &e);
    if (!file) return e;
    file->write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return file->finish(1600000000, std::nullopt);
  }

  // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
  // proves that the file exists.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
  std::unique_ptr<ExtractTarget> target_;
};

// Every name is tried twice: on the name check alone and through createFile, so that the check
// cannot be right and yet be bypassed when writing.
TEST_F(SafeExtractTest, RefusedNames) {
  // "C:evil" is refused for its one-letter drive prefix even without a separator. The last entry
  // holds two backslashes in a row, which makes an empty component just as "a//b" does.
  const char* refused[] = {"/etc/passwd", "\\windows\\x", "C:evil", "c:\\x", "../x", "a/../../x",
                           "a\\..\\x", "a//b", "", ".", "./.", "..", "a/b\\\\c"};
  for (const char* name : refused) {
    FormatError e;
    EXPECT_FALSE(safeMemberComponents(name, &e)) << name;
    EXPECT_EQ(e.kind, ErrorKind::BadName) << name;
    EXPECT_NE(e.message.find(std::string("extract ") + name), std::string::npos) << e.message;
    EXPECT_TRUE(writeFile(name, "x")) << name;
  }
  // This also catches a partial walk: "a/../../x" must be refused before a folder "a" is made.
  EXPECT_TRUE(fs::is_empty(root_ / "target"));
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}

// Both slashes separate components, while "." parts and a trailing slash vanish. "ab:c" passes
// because two letters before the colon are not a drive. Names are UTF-8 here, so 表 and ソ contain
// no backslash byte, although their CP932 forms do.
TEST_F(SafeExtractTest, AcceptedNames) {
  struct Case {
    const char* name;
    std::vector<std::string> components;
  } cases[] = {
      {"a", {"a"}},
      {"a/b\\c", {"a", "b", "c"}},
      {"./a/./b", {"a", "b"}},
      {"dir/", {"dir"}},
      {"...", {"..."}},
      {"表/ソ.txt", {"表", "ソ.txt"}},
      {"ab:c", {"ab:c"}},
  };
  for (const auto& c : cases) {
    FormatError e;
    auto parts = safeMemberComponents(c.name, &e);
    ASSERT_TRUE(parts) << c.name << ": " << e.message;
    EXPECT_EQ(*parts, c.components) << c.name;
  }
}

// Unlike safeMemberComponents, extractionName repairs a name where it can. "C:\dos\c.txt" loses
// "C:\" and becomes "dos/c.txt"; in "a/./b/../c" the ".." takes back "b", leaving "a/c". A name
// that climbs above its start, or resolves to nothing as "a/.." does, is refused.
TEST(ExtractionName, AbsoluteFormsAreMadeRelativeAndClimbingOutIsRefused) {
  struct Case {
    const char* stored;
    const char* path;      // "" when refused
    const char* stripped;
  } cases[] = {
      {"a/b.txt", "a/b.txt", ""},
      {"/tmp/x", "tmp/x", "/"},
      {"//srv/share/x", "srv/share/x", "//"},
      {"\\windows\\x", "windows/x", "\\"},
      {"C:\\dos\\c.txt", "dos/c.txt", "C:\\"},
      {"c:x", "x", "c:"},
      {"/Volume/dir/file", "Volume/dir/file", "/"},
      {"Work:/dir/file", "dir/file", "Work:/"},
      {"DH0:dir/file", "DH0:dir/file", ""},  // a name with a colon, no separator after it
      {"a/./b/../c", "a/c", ""},
      {"dir/", "dir", ""},
      {"../x", "", ""},
      {"a/../../x", "", ""},
      {"/../x", "", "/"},
      {"C:..\\x", "", "C:"},
      {"a//b", "", ""},
      {"/", "", "/"},
      {"a/..", "", ""},
  };
  for (const Case& c : cases) {
    const ExtractName name = extractionName(c.stored);
    EXPECT_EQ(name.path, c.path) << c.stored;
    // The stripped prefix is reported for refused names too, as "/../x" shows with "/".
    EXPECT_EQ(name.stripped, c.stripped) << c.stored;
    // A refusal text and a usable path exclude each other: exactly one of them is empty.
    EXPECT_EQ(name.refusal.empty(), *c.path != '\0') << c.stored << ": " << name.refusal;
  }
}

// Leading ".." parts are counted against the folders that hold the link. "d/e/l" has two, so
// "../../a.txt" ends at the top of the target; "d/l" has one, so the same target would end one
// level above it.
TEST(ExtractionName, LinkTargetsMustStayInside) {
  struct Case {
    const char* link;
    const char* target;
    bool inside;
  } cases[] = {
      {"l", "a.txt", true},
      {"l", "sub/deeper/a.txt", true},
      {"l", "./sub", true},
      {"d/l", "../a.txt", true},
      {"d/e/l", "../../a.txt", true},
      {"l", "../a.txt", false},
      {"d/l", "../../a.txt", false},
      {"l", "/etc/passwd", false},
      {"l", "C:\\x", false},
      {"l", "", false},
      {"l", "sub/..", false},     // ".." after a name: "sub" may be a link itself
      {"d/l", "x/../../y", false},
  };
  for (const Case& c : cases) EXPECT_EQ(linkStaysInside(c.link, c.target), c.inside) << c.link << " -> " << c.target;
}

TEST_F(SafeExtractTest, WritesFilesFoldersAndTimes) {
  // Neither "sub" nor "sub/deeper" exists yet, so createFile has to make the missing parents.
  ASSERT_FALSE(writeFile("sub/deeper/a.txt", "hello"));
  EXPECT_EQ(slurp(root_ / "target/sub/deeper/a.txt"), "hello");
  struct stat st {};
  ASSERT_EQ(stat((root_ / "target/sub/deeper/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1600000000);
  ASSERT_FALSE(target_->createDirectory("empty/inner"));
  EXPECT_TRUE(fs::is_directory(root_ / "target/empty/inner"));
  // The time is set after "inner" was made, since adding an entry to a folder updates that
  // folder's own modification time.
  ASSERT_FALSE(target_->setDirectoryTime("empty", 1500000000));
  ASSERT_EQ(stat((root_ / "target/empty").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1500000000);
  // No temporary names are left behind.
  size_t entries = 0;
  for (auto& e : fs::recursive_directory_iterator(root_ / "target")) {
    EXPECT_EQ(e.path().filename().string().rfind(".lzh-", 0), std::string::npos) << e.path();
    ++entries;
  }
  // The five are sub, sub/deeper, a.txt, empty and empty/inner.
  EXPECT_EQ(entries, 5u);
}

TEST_F(SafeExtractTest, ModeIsApplied) {
  FormatError e;
  auto file = target_->createFile("x.sh", false, &e);
  ASSERT_TRUE(file) << e.message;
  // 0104755 is the regular-file type 0100000, set-uid 04000 and permissions 0755. The 07777 mask
  // below keeps the set-uid bit visible, so the test would fail if it were applied.
  ASSERT_FALSE(file->finish(0, uint16_t(0104755)));  // the set-uid bit is not kept
  struct stat st {};
  ASSERT_EQ(stat((root_ / "target/x.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// Covers a link in both positions: "linkdir" as a folder on the way to the member, and "linkfile"
// as the member's own name.
TEST_F(SafeExtractTest, SymlinksInsideTheTargetAreNotFollowed) {
  fs::create_directory_symlink(root_ / "outside", root_ / "target/linkdir");
  fs::create_symlink(root_ / "outside/victim", root_ / "target/linkfile");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // writes below are tried.
  std::ofstream(root_ / "outside/victim") << "precious";

  FormatError e = writeFile("linkdir/planted", "x");
  EXPECT_EQ(e.kind, ErrorKind::BadName) << e.message;
  EXPECT_NE(e.message.find("symbolic link"), std::string::npos) << e.message;
  EXPECT_TRUE(target_->createDirectory("linkdir/sub"));
  // Overwriting is allowed here, so the refusal must come from the link and not from the name
  // being taken.
  e = writeFile("linkfile", "overwritten", true);
  EXPECT_EQ(e.kind, ErrorKind::BadName) << e.message;
  EXPECT_EQ(slurp(root_ / "outside/victim"), "precious");
  EXPECT_FALSE(fs::exists(root_ / "outside/planted"));
  EXPECT_FALSE(fs::exists(root_ / "outside/sub"));
}

TEST_F(SafeExtractTest, LinksAreMadeAndNeverWrittenThrough) {
  ASSERT_FALSE(target_->createSymlink("sub/l", "../outside-name"));
  EXPECT_EQ(fs::read_symlink(root_ / "target/sub/l"), "../outside-name");
  EXPECT_TRUE(target_->createSymlink("sub/l", "other"));  // exists already
  // This link does lead out of the target and is still created: createSymlink does not judge where
  // a link points, linkStaysInside does. The guarantee tested here is that no later member is
  // written through it.
  ASSERT_FALSE(target_->createSymlink("dir", "../outside"));
  EXPECT_EQ(writeFile("dir/planted", "x").kind, ErrorKind::BadName);
  EXPECT_FALSE(fs::exists(root_ / "outside/planted"));
}

TEST_F(SafeExtractTest, OverwriteAndDiscard) {
  ASSERT_FALSE(writeFile("f", "first"));
  FormatError e = writeFile("f", "second");
  EXPECT_TRUE(e);
  EXPECT_EQ(slurp(root_ / "target/f"), "first");
  ASSERT_FALSE(writeFile("f", "third", true));
  EXPECT_EQ(slurp(root_ / "target/f"), "third");

  // A member that fails half way leaves the old file untouched.
  auto file = target_->createFile("f", true, &e);
  ASSERT_TRUE(file) << e.message;
  file->write(reinterpret_cast<const uint8_t*>("partial"), 7);
  file->discard();
  // The file object is destroyed before the folder is counted, so the single entry expected below
  // is "f" with no temporary file beside it.
  file.reset();
  EXPECT_EQ(slurp(root_ / "target/f"), "third");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "target"), fs::directory_iterator()), 1);

  fs::create_directory(root_ / "target/d");
  // Overwriting replaces files only. A folder in the way is an error, and so is a file where a
  // parent folder is needed.
  EXPECT_TRUE(writeFile("d", "x", true));
  EXPECT_TRUE(writeFile("f/under-a-file", "x"));
}

}  // namespace
}  // namespace ravolk::unlha
