/*
 * Checks the settings store on real files: write puts a value under application, section and key,
 * read gives it back or returns the caller's default, and each application has one INI file.
 * TempSettingsHome gives most tests a private settings folder, so stores made without arguments
 * meet there as separate programs would. Many tests compare the raw bytes of the file and the list
 * of files in the folder, because a store must neither lose foreign content nor leave working
 * files behind. Later tests cover killed and simultaneous writers, files that cannot be used, and
 * names that are refused.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk::platform {
namespace {

namespace fs = std::filesystem;
using test::readHostFile;
using test::TempSettingsHome;
using test::writeHostFile;

// The application name becomes the file name, here RAVOLK.ini, and the section name becomes a
// heading inside that file.
const std::string kApp = "RAVOLK";
const std::string kSection = "Ravolk Win32";

// Directory iteration has no fixed order, so the names are sorted to make comparisons with an
// expected list reliable.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(IniSettingsStore, ValuesComeBackExactly) {
  TempSettingsHome home;
  const std::string values[] = {
      "",
      "u -+",
      "  leading and trailing blanks  ",
      "\"quoted\"",
      "a=b=c",
      "x ; not a comment",
      "ＭＳ 明朝",
      "C:\\DATA\\Photos 97",
      "C:\\",
      "C:\\new\\x41",
      "[Ravolk Win32]",
  };
  {
    IniSettingsStore store;
    for (std::size_t i = 0; i < std::size(values); ++i)
      ASSERT_TRUE(store.write(kApp, kSection, "Key" + std::to_string(i), values[i]));
  }
  IniSettingsStore fresh;  // nothing remembered in memory
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(fresh.read(kApp, kSection, "Key" + std::to_string(i), "default"), values[i]) << i;
  // The default comes back whether the key, the section or the whole application is missing.
  EXPECT_EQ(fresh.read(kApp, kSection, "Missing", "default"), "default");
  EXPECT_EQ(fresh.read(kApp, "Other Section", "Key1", "default"), "default");
  EXPECT_EQ(fresh.read("OTHER", kSection, "Key1", "default"), "default");
}

TEST(IniSettingsStore, RefusesValuesOneLineCannotHold) {
  TempSettingsHome home;
  IniSettingsStore store;
  ASSERT_TRUE(store.write(kApp, kSection, "K", "kept"));
  // The bytes are taken before the refused writes and compared afterwards, so even a rewrite that
  // kept the value but altered the layout would show.
  const std::string before = readHostFile(store.filePath(kApp));
  for (const std::string& value : {std::string("two\nlines"), std::string("cr\r"),
                                   std::string("nul\0inside", 10),
                                   std::string("\x82\xA0 not UTF-8 \xFF")}) {
    // A refused value must not replace the old one, neither in the file nor in what this same
    // store answers next.
    EXPECT_FALSE(store.write(kApp, kSection, "K", value)) << testing::PrintToString(value);
    EXPECT_EQ(store.read(kApp, kSection, "K", ""), "kept");
  }
  EXPECT_EQ(readHostFile(store.filePath(kApp)), before);
}

TEST(IniSettingsStore, LivesUnderTheUsersConfigFolderAsPlainIni) {
  TempSettingsHome home;
  IniSettingsStore store;
  EXPECT_EQ(store.filePath(kApp), home.storeFolder() + "/RAVOLK.ini");
  EXPECT_EQ(store.read(kApp, kSection, "IN_DIR", "C:\\"), "C:\\");
  EXPECT_FALSE(fs::exists(home.storeFolder()));  // reading creates nothing

  ASSERT_TRUE(store.write(kApp, kSection, "IN_DIR", "C:\\DATA"));
  ASSERT_TRUE(store.write(kApp, kSection, "UCase", "True"));
  EXPECT_EQ(readHostFile(store.filePath(kApp)), "[Ravolk Win32]\nIN_DIR=C:\\DATA\nUCase=True\n");
  // The folder is open to its owner only (0700) and the file likewise (0600). The mask perms::all
  // covers 0777, so set-ID or sticky bits do not affect the comparison.
  EXPECT_EQ(fs::status(home.storeFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(store.filePath(kApp)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});  // no temp file
}

TEST(IniSettingsStore, FolderFollowsTheEnvironment) {
  const char* oldHome = std::getenv("HOME");
  // HOME is copied at once, because the pointer from getenv may no longer hold the old text after
  // setenv. Further down oldHome only tells whether the variable was set.
  const std::string savedHome = oldHome ? oldHome : "";
  TempSettingsHome home;
  IniSettingsStore store;
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  ::setenv("HOME", "/home/ann", 1);
  // One store object gives different folders as the variables change, so the environment is read
  // at each call and not just when the store is made.
  EXPECT_EQ(store.folder(), "/home/ann/.config/ravolk");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(store.folder(), "/home/ann/.config/ravolk");
  ::setenv("XDG_CONFIG_HOME", "/srv/cfg", 1);
  EXPECT_EQ(store.folder(), "/srv/cfg/ravolk");
  // A folder passed to the constructor is used as it stands: nothing is appended to it, and
  // XDG_CONFIG_HOME, still set here, has no effect.
  EXPECT_EQ(IniSettingsStore("/given/folder").filePath("RAVOLK"), "/given/folder/RAVOLK.ini");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(IniSettingsStore, KeysIgnoreCaseAndKeepTheirFirstSpelling) {
  TempSettingsHome home;
  IniSettingsStore store;
  ASSERT_TRUE(store.write(kApp, kSection, "Font_Name", "A"));
  // Section and key both differ in case from the first write, yet they name the same entry. The
  // value is replaced in place, so the file keeps one section and one line in the first spelling.
  ASSERT_TRUE(store.write(kApp, "RAVOLK WIN32", "FONT_NAME", "B"));
  EXPECT_EQ(store.read(kApp, kSection, "font_name", ""), "B");
  EXPECT_EQ(readHostFile(store.filePath(kApp)), "[Ravolk Win32]\nFont_Name=B\n");
}

TEST(IniSettingsStore, CreatesMissingParentFolders) {
  test::TempDir dir;
  // Three levels are missing here, and the first write has to make them all.
  IniSettingsStore store(dir.file("a/b/ravolk"));
  ASSERT_TRUE(store.write(kApp, kSection, "K", "v"));
  EXPECT_EQ(IniSettingsStore(dir.file("a/b/ravolk")).read(kApp, kSection, "K", ""), "v");
}

TEST(IniSettingsStore, SeesChangesMadeByAnotherStore) {
  TempSettingsHome home;
  IniSettingsStore first;
  IniSettingsStore second;
  ASSERT_TRUE(first.write(kApp, kSection, "K", "1"));
  EXPECT_EQ(second.read(kApp, kSection, "K", ""), "1");
  ASSERT_TRUE(second.write(kApp, kSection, "K", "22"));
  ASSERT_TRUE(second.write(kApp, kSection, "L", "x"));
  // This store wrote "1" itself, so anything it remembers must give way once the file has changed.
  EXPECT_EQ(first.read(kApp, kSection, "K", ""), "22");
  // A write has to start from the file's current content. If it started from what this store last
  // saw, the L added by the other store would be lost.
  ASSERT_TRUE(first.write(kApp, kSection, "M", "y"));  // keeps the other store's keys
  EXPECT_EQ(second.read(kApp, kSection, "L", ""), "x");
  EXPECT_EQ(second.read(kApp, kSection, "M", ""), "y");
}

// A child process overwrites one large value without pause until it is killed. Whatever the
// moment, a reader must then find one of the two complete values, never a mixture, a shortened one
// or none.
TEST(IniSettingsStore, AWriterKilledMidWayLeavesACompleteStore) {
  TempSettingsHome home;
  // The values differ in letter and in length, so a partly written file can equal neither. Their
  // size makes it likelier that the kill lands during a write.
  const std::string first(200000, 'a'), second(300000, 'b');
  // The delay before the kill grows by 1.5 ms per round, from 0 to 16.5 ms. The store is kept
  // between rounds, so later writers also start from what a killed one left.
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IniSettingsStore store;
      store.write(kApp, kSection, "Big", first);
      if (::write(ready[1], "w", 1) != 1) ::_exit(1);  // one write is complete
      // Odd turns write the second value and even turns the first, so each write changes the file.
      // The loop has no exit; only the signal from the parent ends the child.
      for (int i = 1;; ++i) store.write(kApp, kSection, "Big", i % 2 ? second : first);
    }
    char signal;
    // Blocks until the child reports its first finished write. Without this wait an early kill
    // could leave no value at all, and "none" would be a correct answer.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::usleep(static_cast<useconds_t>(round * 1500));  // kill it at varying points
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // The child has been waited for, so nobody is writing any more. A new store is used, so the
    // value comes from the file.
    const std::string value = IniSettingsStore().read(kApp, kSection, "Big", "none");
    EXPECT_TRUE(value == first || value == second) << value.size() << " in round " << round;
    // A leftover working file is tolerated at this point, but no file with "damaged" in its name
    // may have appeared.
    const auto files = filesIn(home.storeFolder());
    EXPECT_EQ(files.end(), std::find_if(files.begin(), files.end(), [](const std::string& name) {
                return name.find("damaged") != std::string::npos;
              }));
  }
  // The next write clears what a killed writer left half done.
  ASSERT_TRUE(IniSettingsStore().write(kApp, kSection, "Small", "x"));
  EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});
}

// Six writers add 15 keys each to the same file at once. If two of them read the same old content
// and then wrote in turn, the later one would erase the other's key, so all 90 keys are checked at
// the end.
TEST(IniSettingsStore, StoresWritingAtOnceKeepEachOthersKeys) {
  TempSettingsHome home;
  constexpr int kWriters = 6, kKeys = 15;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      IniSettingsStore store;  // each its own, as two programs would be
      for (int k = 0; k < kKeys; ++k)
        EXPECT_TRUE(store.write(kApp, kSection, "W" + std::to_string(w) + "K" + std::to_string(k),
                                std::to_string(w * 100 + k)));
    });
  }
  // All writers must have finished before the values and the folder are checked.
  for (auto& writer : writers) writer.join();
  IniSettingsStore store;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(store.read(kApp, kSection, "W" + std::to_string(w) + "K" + std::to_string(k), ""),
                std::to_string(w * 100 + k));
  EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});
}

TEST(IniSettingsStore, KeepsHandWrittenLinesAndOtherSections) {
  TempSettingsHome home;
  IniSettingsStore store;
  fs::create_directories(home.storeFolder());
  const std::string handWritten =
      "; written by hand\r\n[Other]\r\nX=1\r\n"
      "[ravolk win32]\r\ngarbage without equals\r\n  in_dir = \"C:\\DATA\" \r\n";
  writeHostFile(store.filePath(kApp), handWritten);
  // A line without an equals sign does not make the file unreadable; only the file as a whole can
  // be.
  EXPECT_EQ(store.unreadableReason(kApp), "");
  EXPECT_EQ(store.read(kApp, kSection, "IN_DIR", ""), "C:\\DATA");

  ASSERT_TRUE(store.write(kApp, kSection, "IN_DIR", "C:\\DATA"));  // unchanged: kept as typed
  ASSERT_TRUE(store.write(kApp, kSection, "K", "v"));
  // The new entry takes over the CRLF line ends of the file and joins the existing section,
  // although that is spelled in lower case. Everything before it stays byte for byte.
  EXPECT_EQ(readHostFile(store.filePath(kApp)), handWritten + "K=v\r\n");
  EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});
}

TEST(IniSettingsStore, FileThatIsNotTextIsLeftExactlyAsItIs) {
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0binary", 17)},
      {"code page 932", "[Ravolk Win32]\nIN_DIR=C:\\DATA\nFont_Name=\x82\x6C\x82\x72\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempSettingsHome home;
    IniSettingsStore store;
    fs::create_directories(home.storeFolder());
    writeHostFile(store.filePath(kApp), c.content);

    // In the second case the IN_DIR line itself is plain ASCII, yet the default is returned: one
    // undecodable line makes the whole file unusable for reading.
    EXPECT_EQ(store.read(kApp, kSection, "IN_DIR", "default"), "default");
    EXPECT_EQ(store.unreadableReason(kApp), store.filePath(kApp) + ": not UTF-8 text");
    // The write is refused because rewriting the file could destroy content that the reader could
    // not take in.
    EXPECT_FALSE(store.write(kApp, kSection, "OUT_DIR", "D:\\"));
    EXPECT_EQ(readHostFile(store.filePath(kApp)), c.content);
    EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});
  }
}

TEST(IniSettingsStore, FileThatCannotBeReadIsReportedAndLeftAlone) {
  TempSettingsHome home;
  IniSettingsStore store;
  // A missing file gives an empty reason, so callers can tell a first start from a file that
  // exists but cannot be used.
  EXPECT_EQ(store.unreadableReason(kApp), "");  // none yet is no problem
  // This also creates the store folder, so the only obstacle left is the kind of object at the
  // file's path.
  fs::create_directories(store.filePath(kApp));  // a folder where the file belongs
  EXPECT_EQ(store.read(kApp, kSection, "IN_DIR", "default"), "default");
  EXPECT_EQ(store.unreadableReason(kApp), store.filePath(kApp) + ": not a regular file");
  EXPECT_FALSE(store.write(kApp, kSection, "IN_DIR", "C:\\"));
  EXPECT_TRUE(fs::is_directory(store.filePath(kApp)));
  EXPECT_EQ(filesIn(home.storeFolder()), std::vector<std::string>{"RAVOLK.ini"});
}

TEST(IniSettingsStore, DeleteApplicationRemovesEverything) {
  TempSettingsHome home;
  IniSettingsStore store;
  EXPECT_FALSE(store.deleteApplication(kApp));  // nothing stored yet: no error, just false
  ASSERT_TRUE(store.write(kApp, kSection, "Main_Left", "100"));
  ASSERT_TRUE(store.write(kApp, "Another", "X", "1"));
  ASSERT_TRUE(store.write("OTHER", kSection, "Main_Left", "7"));
  // All sections of the application go at once. Other applications have files of their own, so
  // OTHER keeps its value under the same section and key.
  EXPECT_TRUE(store.deleteApplication(kApp));
  EXPECT_EQ(store.read(kApp, kSection, "Main_Left", "none"), "none");
  EXPECT_EQ(store.read(kApp, "Another", "X", "none"), "none");
  EXPECT_EQ(store.read("OTHER", kSection, "Main_Left", "none"), "7");
  // True means that something was removed, so a second call reports false.
  EXPECT_FALSE(store.deleteApplication(kApp));
}

TEST(IniSettingsStore, RefusesNamesAFileCannotHold) {
  TempSettingsHome home;
  IniSettingsStore store;
  struct Case {
    std::string application, section, key;
  } cases[] = {
      {"", kSection, "K"},
      {"../escape", kSection, "K"},
      {"a/b", kSection, "K"},
      {".hidden", kSection, "K"},
      {kApp, "", "K"},
      {kApp, "a]b", "K"},
      {kApp, kSection, ""},
      {kApp, kSection, "a=b"},
      {kApp, kSection, "a\nb"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(store.write(c.application, c.section, c.key, "v")) << c.application << c.key;
    EXPECT_EQ(store.read(c.application, c.section, c.key, "default"), "default");
    // For the bad application names this is a refusal; for the valid one it is false because
    // nothing was ever stored. The check therefore also shows that none of the writes got through.
    EXPECT_FALSE(store.deleteApplication(c.application));
  }
  // Inside the store folder, "../escape" would lead one level up, to the configuration folder, so
  // that is where a stray file would appear.
  EXPECT_FALSE(fs::exists(home.configHome() + "/escape.ini"));
  // Not even the folder exists, so a refused name has to be caught before anything is created.
  EXPECT_FALSE(fs::exists(home.storeFolder()));
}

TEST(IniSettingsStore, WriteFailsWhereTheFolderCannotBeMade) {
  test::TempDir dir;
  writeHostFile(dir.file("file"), "x");
  // A regular file cannot contain a folder, so creating the path fails whatever rights the user
  // has. The write reports this by returning false, and reading falls back to the default.
  IniSettingsStore store(dir.file("file/ravolk"));  // a file stands in the way
  EXPECT_FALSE(store.write(kApp, kSection, "K", "v"));
  EXPECT_EQ(store.read(kApp, kSection, "K", "default"), "default");
}

}  // namespace
}  // namespace ravolk::platform
