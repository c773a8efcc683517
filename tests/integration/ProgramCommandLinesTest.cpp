// The command lines the program sends, byte for byte, through the library's
// entry, run in the source folder as the program runs them.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/TempDrives.h"
#include "unlha/entry/UnlhaEntries.h"
#include "unlha/format/ArchiveReader.h"

namespace {

using ravolk::test::TempDrives;

// Turns a command line into the sorted list of paths that the resulting archive holds. The source
// tree is built once and left unchanged by the tests, while the archive is made anew for each
// line. Running a line changes the working directory of the whole process for a moment.
class ProgramCommandLines : public ::testing::Test {
 protected:
  // One set of drives for the whole suite: the library keeps its own drive
  // map, built on first use.
  static void SetUpTestSuite() {
    // The drives come first, so that they are in place when the library builds its map.
    drives = new TempDrives();
    handle = ::dlopen(UNLHA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    unlha = handle ? reinterpret_cast<UnlhaEntry>(::dlsym(handle, ravolk::kUnlhaSymbol)) : nullptr;
    // The names cover a file without an extension, names hidden by a leading dot, and the excluded
    // system files, some of them in lower case or in a sub-folder.
    const char* files[] = {"a.txt", "readme", ".hidden", "PAGEFILE.SYS", "win386.swp",
                           "386SPART.PAR", "sub\\b.txt", "sub\\deep\\c.txt", "sub\\pagefile.sys",
                           ".hiddendir\\x.txt"};
    for (const char* f : files) drives->writeFile(std::string("C:\\DATA\\Photos 97\\") + f, f);
    drives->makeFolder("C:\\DATA\\Photos 97\\empty");
    drives->makeFolder("C:\\TEMP");
    drives->makeFolder("D:\\ARC");
  }
  static void TearDownTestSuite() {
    delete drives;
    drives = nullptr;
  }

  // Runs the line with the source folder current, as Folder_Pack does.
  std::vector<std::string> membersAfter(const std::string& line) {
    EXPECT_NE(unlha, nullptr) << ::dlerror();
    // The archive is deleted before the line runs: "u" updates an existing one, and members from
    // an earlier test would stay in it.
    const std::string archive = drives->hostPath("D:\\ARC\\PHOTOS 97.LZH");
    ::unlink(archive.c_str());
    char saved[4096];
    EXPECT_NE(::getcwd(saved, sizeof saved), nullptr);
    // A relative pattern is resolved against the working directory, so this step decides what is
    // packed. The old directory is put back before the result is checked.
    EXPECT_EQ(::chdir(drives->hostPath("C:\\DATA\\Photos 97").c_str()), 0);
    char output[4096];
    const int code = unlha(nullptr, line.c_str(), output, sizeof output);
    EXPECT_EQ(::chdir(saved), 0);
    EXPECT_EQ(code, 0) << output;

    ravolk::unlha::FormatError error;
    auto reader = ravolk::unlha::ArchiveReader::open(archive, &error);
    std::vector<ravolk::unlha::Member> members;
    std::vector<std::string> paths;
    if (!reader || !reader->readAll(members)) {
      ADD_FAILURE() << "archive not readable: " << error.message;
      return paths;
    }
    for (const auto& m : members) paths.push_back(m.path);
    // Sorting by bytes makes the result independent of the order in the archive and puts ".hidden"
    // before "a.txt".
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  static inline TempDrives* drives = nullptr;
  static inline void* handle = nullptr;
  static inline UnlhaEntry unlha = nullptr;
};

// The switches match without regard to case: "-jxWIN386.SWP" also keeps out win386.swp.
const std::string kExcludes = "-jx386SPART.PAR -jxWIN386.SWP -jxPAGEFILE.SYS";
// Despite its dots the pattern also matches "readme", which has none.
const std::string kRelative = "\"*.*.*.*.*.*.*.*.*.*\"";
const std::string kAbsolute = "\"C:\\DATA\\Photos 97\\*.*.*.*.*.*.*.*.*.*\"";

// The switch brings its own spaces and is joined as it stands: " -xr " gives two spaces before the
// quoted -w, and " -xa" gives one. The tests rely on both spacings being accepted.
std::string programLine(const std::string& directorySwitch, const std::string& filePattern) {
  return "u -+" + directorySwitch + " \"-wC:\\TEMP\"  " + kExcludes + " \"D:\\ARC\\PHOTOS 97.LZH\" " +
         filePattern;
}

TEST_F(ProgramCommandLines, RelativeFilePatternStoresPathsRelativeToTheFolder) {
  // Folders are members too, even the empty one. The system files are missing at both levels,
  // including sub\pagefile.sys.
  EXPECT_EQ(membersAfter(programLine(" -xr ", kRelative)),
            (std::vector<std::string>{"a.txt", "empty", "readme", "sub", "sub/b.txt", "sub/deep",
                                      "sub/deep/c.txt"}));
}

TEST_F(ProgramCommandLines, AbsoluteFilePatternStoresUnderTheFolderName) {
  EXPECT_EQ(membersAfter(programLine(" -xr ", kAbsolute)),
            (std::vector<std::string>{"Photos 97/a.txt", "Photos 97/empty", "Photos 97/readme",
                                      "Photos 97/sub", "Photos 97/sub/b.txt", "Photos 97/sub/deep",
                                      "Photos 97/sub/deep/c.txt"}));
}

TEST_F(ProgramCommandLines, HiddenFilesOnlyWithA) {
  // Without "r" the hidden file is stored, but .hiddendir is left out with the other sub-folders.
  EXPECT_EQ(membersAfter(programLine(" -xa", kRelative)),
            (std::vector<std::string>{".hidden", "a.txt", "readme"}));
  EXPECT_EQ(membersAfter(programLine(" -xra ", kAbsolute)),
            (std::vector<std::string>{"Photos 97/.hidden", "Photos 97/.hiddendir",
                                      "Photos 97/.hiddendir/x.txt", "Photos 97/a.txt",
                                      "Photos 97/empty", "Photos 97/readme", "Photos 97/sub",
                                      "Photos 97/sub/b.txt", "Photos 97/sub/deep",
                                      "Photos 97/sub/deep/c.txt"}));
}

TEST_F(ProgramCommandLines, SubFoldersOnlyWithR) {
  // Without "r" the folders themselves are left out too, so neither "empty" nor "sub" appears.
  EXPECT_EQ(membersAfter(programLine(" -x", kRelative)), (std::vector<std::string>{"a.txt", "readme"}));
  EXPECT_EQ(membersAfter(programLine(" -x", kAbsolute)),
            (std::vector<std::string>{"Photos 97/a.txt", "Photos 97/readme"}));
}

}  // namespace
