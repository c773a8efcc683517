/*
 * Checks the mapping between drive paths and host folders: reading a map from text, translating
 * paths both ways, and keeping a current drive and a current folder for each drive. The text tests
 * parse their own maps, while the others use the shared instance, which depends on RAVOLK_DRIVES
 * and on the working directory of the process. A test that sets the variable itself must call
 * reset before the instance reflects it, whereas a later chdir is noticed without one. Many checks
 * compare the map with the real working directory, because the two have to agree after successful
 * and failed changes alike.
 */
#include "platform/DriveMap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDrives.h"
#include "tests/support/Unprivileged.h"

namespace ravolk::platform {
namespace {

using test::TempDrives;
using test::runWithoutRoot;

std::string cwd() { return std::filesystem::current_path().string(); }

// Flattens a map into text such as "C=/;D=/x;", in the order drives() gives, so that one
// comparison covers letters, roots and sorting.
std::string lettersAndRoots(const DriveMap& map) {
  std::string out;
  for (const auto& d : map.drives()) out += std::string(1, d.letter) + "=" + d.hostRoot + ";";
  return out;
}

TEST(DriveMapText, ParsesLettersRootsAndFallsBackToDefault) {
  // Parsing does not report an error: text without a usable entry gives a map with C: at the host
  // root. Expected strings end in a semicolon even where the input has none.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "C=/;"},
      {"C=/;D=/media/ann/USB", "C=/;D=/media/ann/USB;"},
      {"e=/srv;c=/", "C=/;E=/srv;"},          // lower-case letters, sorted
      {"D=/a;D=/b", "D=/b;"},                 // later entries win
      {"C=/;;D=/x/;", "C=/;D=/x;"},           // empty entries, trailing slash
      {" C=/ ; D=/x ", "C=/;D=/x;"},
      {"D=/a//b/./c/../d", "D=/a/b/d;"},      // lexically normalised
      {"D=/Photos 97/ﾌｫﾙﾀﾞ", "D=/Photos 97/ﾌｫﾙﾀﾞ;"},
      {"C=relative", "C=/;"},                 // unparsable: default map
      {"CD=/x", "C=/;"},
      {"C:/x", "C=/;"},
      {"C=/;garbage", "C=/;"},
      {"1=/x", "C=/;"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lettersAndRoots(DriveMap::parse(c.text)), c.expected) << c.text;
}

TEST(DriveMapText, HostPathsToWindowsChooseTheLongestRoot) {
  // The roots are nested, so "/srv/data/x/y" lies under all three and goes to D:, the longest.
  // "/srv/datax" begins with the same characters as D's root but is another folder, so E: takes
  // it.
  const DriveMap map = DriveMap::parse("C=/;D=/srv/data;E=/srv");
  struct Case {
    const char* host;
    std::optional<std::string> windows;
  } cases[] = {
      {"/srv/data/x/y", "D:\\x\\y"},
      {"/srv/data", "D:\\"},
      {"/srv/datax", "E:\\datax"},  // a root matches whole components only
      {"/srv/other", "E:\\other"},
      {"/home/ann/Photos 97", "C:\\home\\ann\\Photos 97"},
      {"/", "C:\\"},
      {"/a/./b/../c//", "C:\\a\\c"},
      {"/a\\b", std::nullopt},  // a host name with a backslash has no drive form
      {"relative/x", std::nullopt},
      {"", std::nullopt},
      {"C:\\Already", "C:\\Already"},
  };
  for (const auto& c : cases) EXPECT_EQ(map.toWindows(c.host), c.windows) << c.host;

  // With no drive at "/", a path outside the mapped roots has no drive form.
  EXPECT_EQ(DriveMap::parse("D=/srv").toWindows("/etc"), std::nullopt);
}

TEST(DriveMapText, NormalizeTurnsHostPathsIntoDriveForm) {
  // Where toWindows gives nothing, normalize hands the text back unchanged: a relative name stays
  // as it is, and so does "/etc/x" when D: is the one drive. Text already in drive form keeps even
  // its lower-case letter.
  const DriveMap map = DriveMap::parse("C=/;D=/media/usb");
  EXPECT_EQ(map.normalize("/media/usb/Photos"), "D:\\Photos");
  EXPECT_EQ(map.normalize("/home/ann"), "C:\\home\\ann");
  EXPECT_EQ(map.normalize("c:\\Data"), "c:\\Data");
  EXPECT_EQ(map.normalize("Photos 97"), "Photos 97");
  EXPECT_EQ(DriveMap::parse("D=/media/usb").normalize("/etc/x"), "/etc/x");
}

TEST(DriveMap, ReadyDrivesAndNotReadyDrives) {
  TempDrives drives;
  const DriveMap& map = DriveMap::instance();
  ASSERT_EQ(map.drives().size(), 3u);
  EXPECT_TRUE(map.isReady('C'));
  EXPECT_TRUE(map.isReady('d'));
  // A drive can be in the map without being ready: E: is known although its folder is missing,
  // while F: is not known at all.
  EXPECT_TRUE(map.hasDrive('E'));
  EXPECT_FALSE(map.isReady('E'));  // folder missing
  EXPECT_FALSE(map.hasDrive('F'));
  EXPECT_FALSE(map.isReady('F'));
}

TEST(DriveMap, UnreadableRootIsNotReady) {
  TempDrives drives;
  ASSERT_EQ(::chmod(drives.root('D').c_str(), 0), 0);
  // Root passes permission checks even at mode 0, so the check has to run as an ordinary user. C:
  // is tested as well, to show that the loss of rights alone does not make a drive unready.
  runWithoutRoot(drives.folder(), [] {
    EXPECT_FALSE(DriveMap::instance().isReady('D'));
    EXPECT_TRUE(DriveMap::instance().isReady('C'));
  });
  ::chmod(drives.root('D').c_str(), 0755);
}

TEST(DriveMap, ToHostMatchesNamesIgnoringCaseAndKeepsMissingOnesAsSpelled) {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos 97");
  drives.makeFolder("C:\\Ärger\\Ｆｕｌｌ");
  drives.makeFolder("D:\\x");
  const DriveMap& map = DriveMap::instance();
  const std::string c = drives.root('C');
  // Components are matched one by one against the stored names. From the first one not found, the
  // rest is kept as spelled, so "C:\data\New\Sub" becomes Data/New/Sub under C's root. An empty
  // result means that no host path can exist, not that the file is missing.
  struct Case {
    const char* windows;
    std::optional<std::string> host;
  } cases[] = {
      {"C:\\Data\\Photos 97", c + "/Data/Photos 97"},
      {"c:\\DATA\\photos 97", c + "/Data/Photos 97"},
      {"C:\\DATA\\", c + "/Data"},
      {"C:\\ärger\\ｆｕｌｌ", c + "/Ärger/Ｆｕｌｌ"},  // beyond ASCII
      {"C:\\data\\New\\Sub", c + "/Data/New/Sub"},  // not there: as spelled
      {"C:\\", c},
      {"C:\\Data\\.\\..\\Data", c + "/Data"},
      {"D:\\..\\..\\x", drives.root('D') + "/x"},  // ".." stops at the root
      {"C:\\a/b", std::nullopt},  // '/' is no separator and no host name holds it
      {"Q:\\x", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"C:\\\\Data\\\\Photos 97", c + "/Data/Photos 97"},  // doubled separators
  };
  for (const auto& cs : cases) EXPECT_EQ(map.toHost(cs.windows), cs.host) << cs.windows;
}

TEST(DriveMap, ExactNameWinsOverOneThatOnlyMatchesIgnoringCase) {
  TempDrives drives;
  drives.makeFolder("C:\\abc");
  drives.makeFolder("C:\\ABC");
  const DriveMap& map = DriveMap::instance();
  EXPECT_EQ(map.lookup("C:\\abc")->windowsPath, "C:\\abc");
  EXPECT_EQ(map.lookup("C:\\ABC")->windowsPath, "C:\\ABC");
  // Neither folder matches "Abc" exactly. 'B' is 0x42 and 'b' is 0x62, so "ABC" sorts first, and
  // the choice does not depend on the order in which the host lists the folder.
  EXPECT_EQ(map.lookup("C:\\Abc")->windowsPath, "C:\\ABC");  // first in byte order
}

TEST(DriveMap, LookupReportsStoredNamesAndWhetherTheEntryExists) {
  TempDrives drives;
  drives.writeFile("D:\\Data\\Read Me.txt", "x");
  const auto found = DriveMap::instance().lookup("d:\\DATA\\read me.TXT");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->exists);
  EXPECT_EQ(found->windowsPath, "D:\\Data\\Read Me.txt");
  // A missing entry still gives a result, with exists set to false. The part that is there takes
  // its stored spelling, "D:\Data", and the rest stays as given.
  const auto missing = DriveMap::instance().lookup("d:\\DATA\\Other\\x");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->exists);
  EXPECT_EQ(missing->windowsPath, "D:\\Data\\Other\\x");
}

TEST(DriveMap, StartsOnTheFirstReadyDriveWhenNoDriveCoversTheWorkingDirectory) {
  TempDrives drives;
  DriveMap& map = DriveMap::instance();
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), "C:\\");
  // Starting on C: also moves the process into C's root, so relative host paths agree with the map
  // from the start.
  EXPECT_EQ(cwd(), drives.root('C'));
  EXPECT_EQ(map.currentDirectoryOf('D'), "D:\\");
  // A drive that is not ready still reports its root as current folder; a letter outside the map
  // gives an empty string.
  EXPECT_EQ(map.currentDirectoryOf('E'), "E:\\");
  EXPECT_EQ(map.currentDirectoryOf('Q'), "");
}

TEST(DriveMap, StartsOnTheDriveAndFolderOfTheWorkingDirectory) {
  TempDrives drives;
  drives.makeFolder("D:\\Work\\Sub");
  ASSERT_EQ(::chdir(drives.hostPath("D:\\Work\\Sub").c_str()), 0);
  // The starting drive and folder are read when the map is built, so the chdir has to come before
  // the reset.
  DriveMap::reset();
  DriveMap& map = DriveMap::instance();
  EXPECT_EQ(map.currentDrive(), 'D');
  EXPECT_EQ(map.currentDirectory(), "D:\\Work\\Sub");
  EXPECT_EQ(map.currentDirectoryOf('C'), "C:\\");
}

TEST(DriveMap, ChangeDirectoryResolvesPathsAndFollowsTheWorkingDirectory) {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos 97");
  drives.makeFolder("C:\\Other");
  DriveMap& map = DriveMap::instance();
  // The steps form a chain: each starts in the folder the one before it left, so their order
  // matters. The last four fail and must leave C: at its root.
  struct Step {
    const char* path;
    bool ok;
    const char* current;  // C's folder afterwards
  } steps[] = {
      {"c:\\data", true, "C:\\Data"},          // stored names
      {"PHOTOS 97", true, "C:\\Data\\Photos 97"},  // relative to the current folder
      {"..", true, "C:\\Data"},
      {".\\..\\Other\\", true, "C:\\Other"},
      {"\\Data", true, "C:\\Data"},            // rooted: the current drive's root
      {"C:Photos 97", true, "C:\\Data\\Photos 97"},  // drive-relative
      {"C:", true, "C:\\Data\\Photos 97"},     // bare drive: its current folder
      {"C:\\..\\..", true, "C:\\"},
      {"C:\\Missing", false, "C:\\"},
      {"", false, "C:\\"},
      {"E:\\", false, "C:\\"},
      {"C:\\Data/Photos 97", false, "C:\\"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(map.changeDirectory(s.path), s.ok) << s.path;
    EXPECT_EQ(map.currentDirectory(), s.current) << s.path;
    EXPECT_EQ(map.currentDrive(), 'C');
    // This is checked after failed steps too, so a refused change may not leave the process
    // somewhere else.
    EXPECT_EQ(cwd(), drives.hostPath(map.currentDirectory())) << s.path;
  }
}

TEST(DriveMap, ChangeDirectoryRefusesAFile) {
  TempDrives drives;
  drives.writeFile("C:\\file.txt", "x");
  EXPECT_FALSE(DriveMap::instance().changeDirectory("C:\\file.txt"));
  EXPECT_EQ(DriveMap::instance().currentDirectory(), "C:\\");
}

TEST(DriveMap, ChangeDirectoryOnAnotherDriveKeepsTheCurrentDrive) {
  TempDrives drives;
  drives.makeFolder("C:\\Here");
  drives.makeFolder("D:\\There\\Deep");
  DriveMap& map = DriveMap::instance();
  ASSERT_TRUE(map.changeDirectory("C:\\Here"));
  // Changing the folder of a drive that is not current is just remembered; the process stays in
  // C:\Here until changeDrive is called.
  ASSERT_TRUE(map.changeDirectory("d:\\there"));
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), "C:\\Here");
  EXPECT_EQ(map.currentDirectoryOf('D'), "D:\\There");
  EXPECT_EQ(cwd(), drives.hostPath("C:\\Here"));

  // "D:Deep" is relative to D's own current folder, not to the working one.
  ASSERT_TRUE(map.changeDirectory("D:Deep"));
  EXPECT_EQ(map.currentDirectoryOf('D'), "D:\\There\\Deep");

  // Now the remembered folder takes effect: the process moves to it, and relative names such as
  // "x" are resolved there. The name does not have to exist.
  ASSERT_TRUE(map.changeDrive('d'));
  EXPECT_EQ(map.currentDrive(), 'D');
  EXPECT_EQ(map.currentDirectory(), "D:\\There\\Deep");
  EXPECT_EQ(cwd(), drives.hostPath("D:\\There\\Deep"));
  EXPECT_EQ(map.resolve("x"), "D:\\There\\Deep\\x");

  ASSERT_TRUE(map.changeDrive('C'));  // each drive kept its folder
  EXPECT_EQ(map.currentDirectory(), "C:\\Here");
  EXPECT_EQ(cwd(), drives.hostPath("C:\\Here"));
}

TEST(DriveMap, ChangeDriveFailsForUnknownNotReadyOrVanishedFolder) {
  TempDrives drives;
  drives.makeFolder("D:\\Gone");
  DriveMap& map = DriveMap::instance();
  EXPECT_FALSE(map.changeDrive('E'));
  EXPECT_FALSE(map.changeDrive('Q'));
  // C: stays the current drive here, so the process is not inside the folder removed next. The
  // later changeDrive then finds its remembered folder gone and must leave both the drive and the
  // working directory as they were.
  ASSERT_TRUE(map.changeDirectory("D:\\Gone"));
  std::filesystem::remove(drives.hostPath("D:\\Gone"));
  EXPECT_FALSE(map.changeDrive('D'));
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(cwd(), drives.root('C'));
}

// C: is the temporary folder, D: a folder inside it, as C:\ = "/" and
// D:\ = "/media/usb" overlap on a real system.
class OverlappingDrives : public testing::Test {
 protected:
  // This sets the variable but does not rebuild the map. Each test calls reset itself, after any
  // chdir that should decide the starting drive.
  void SetUp() override {
    base_ = dir_.path();
    test::makeHostFolders(base_ + "/usb/Photos");
    test::makeHostFolders(base_ + "/usb/Music");
    test::makeHostFolders(base_ + "/home");
    ::setenv("RAVOLK_DRIVES", ("C=" + base_ + ";D=" + base_ + "/usb").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("RAVOLK_DRIVES"); }
  std::string base_;

 private:
  // Declared before dir_, so it is constructed first and destroyed last, after the temporary
  // folder has been removed.
  TempDrives restore_;  // working directory, environment and map afterwards
  test::TempDir dir_;
};

TEST_F(OverlappingDrives, StartsOnTheDriveWithTheLongestRoot) {
  ASSERT_EQ(::chdir((base_ + "/usb/Photos").c_str()), 0);
  DriveMap::reset();
  EXPECT_EQ(DriveMap::instance().currentDrive(), 'D');
  EXPECT_EQ(DriveMap::instance().currentDirectory(), "D:\\Photos");
}

TEST_F(OverlappingDrives, FollowsTheWorkingDirectoryWhenItIsChangedElsewhere) {
  DriveMap::reset();
  DriveMap& map = DriveMap::instance();
  ASSERT_TRUE(map.changeDirectory("C:\\usb\\Photos"));
  EXPECT_EQ(map.currentDrive(), 'C');  // the current drive covers it: stays
  EXPECT_EQ(map.currentDirectory(), "C:\\usb\\Photos");

  // The new folder is D:\Music as well, but the longest root counts just when a drive has to be
  // chosen. As long as the current drive covers the folder, it stays current.
  ASSERT_EQ(::chdir((base_ + "/usb/Music").c_str()), 0);  // behind the map's back
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), "C:\\usb\\Music");

  ASSERT_TRUE(map.changeDrive('D'));
  // D: is still at its root: the moves made while C: was current did not count for it, although
  // they went through folders inside D:.
  EXPECT_EQ(map.currentDirectory(), "D:\\");
  ASSERT_EQ(::chdir((base_ + "/usb/Photos").c_str()), 0);
  EXPECT_EQ(map.currentDirectory(), "D:\\Photos");
  // This folder is outside D's root, so D: cannot stay current and the map switches to C: by
  // itself.
  ASSERT_EQ(::chdir((base_ + "/home").c_str()), 0);  // only C: covers it
  EXPECT_EQ(map.currentDrive(), 'C');
  EXPECT_EQ(map.currentDirectory(), "C:\\home");
  EXPECT_EQ(map.currentDirectoryOf('D'), "D:\\Photos");  // D: kept its folder
}

TEST(DriveMap, RootBehindASymbolicLinkStillMatchesTheWorkingDirectory) {
  TempDrives drives;
  drives.makeFolder("D:\\Real\\Sub");
  const std::string link = drives.root('C') + "/link";
  // F: has the link as its root, while getcwd returns a path without the link in it. A comparison
  // with the root as written would not find F:, so the link has to be resolved for the match.
  std::filesystem::create_directory_symlink(drives.hostPath("D:\\Real"), link);
  ::setenv("RAVOLK_DRIVES", ("C=" + drives.root('C') + ";F=" + link).c_str(), 1);
  DriveMap::reset();
  DriveMap& map = DriveMap::instance();
  ASSERT_TRUE(map.changeDrive('F'));
  ASSERT_TRUE(map.changeDirectory("F:\\sub"));
  EXPECT_EQ(cwd(), drives.hostPath("D:\\Real\\Sub"));  // getcwd() gives the real path
  EXPECT_EQ(map.currentDrive(), 'F');
  EXPECT_EQ(map.currentDirectory(), "F:\\Sub");
}

TEST(DriveMap, ResetKeepsTheInstanceItHandedOut) {
  TempDrives drives;
  DriveMap& before = DriveMap::instance();
  ::setenv("RAVOLK_DRIVES", ("C=" + drives.root('C')).c_str(), 1);
  DriveMap::reset();
  // Code that holds a reference across a reset keeps a valid one and sees the new map through it,
  // here with one drive in place of three.
  EXPECT_EQ(&before, &DriveMap::instance());
  EXPECT_EQ(before.drives().size(), 1u);
}

TEST(DriveMap, ResolveAcceptsHostPathsAndClampsAtTheRoot) {
  TempDrives drives;
  const DriveMap& map = DriveMap::instance();
  EXPECT_EQ(map.resolve(drives.root('D') + "/a/../b"), "D:\\b");
  // The first ".." leaves x, the second is already at the root and has no effect, and "y" is then
  // added there.
  EXPECT_EQ(map.resolve("d:\\x\\..\\..\\y\\"), "D:\\y");
  EXPECT_EQ(map.resolve("/no/drive/covers/this"), std::nullopt);
  EXPECT_EQ(map.resolve("Q:\\x"), std::nullopt);
  // The length is given because the text holds a zero byte, where the plain literal would end
  // after "C:\a". Host calls would stop at the same place and reach another file, so such a path
  // gets no result.
  EXPECT_EQ(map.resolve(std::string("C:\\a\0b", 6)), std::nullopt);
}

}  // namespace
}  // namespace ravolk::platform
