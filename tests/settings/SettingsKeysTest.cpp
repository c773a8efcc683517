/*
 * Pins down how Setting_Load, Setting_Save and Setting_Delete treat the program's stored settings:
 * key names, text forms, defaults, order and failures. The fixture tests run against a real ini
 * store in an empty temporary folder. They plant raw text with put() or a handwritten file, load
 * it into a Settings that was filled with wrong values, and look at fields or at the text a save
 * left behind. The last test swaps in the in-memory store, because call order can't be read from a
 * file.
 */
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/SettingsStore.h"
#include "settings/WindowKeys.h"
#include "tests/settings/RecordingStore.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk {
namespace {

// The sequence matters: the last test compares it entry by entry with the logged reads and writes.
// A new setting needs its key here at the position where load and save handle it.
const std::vector<std::string> kTableOrder = {
    "IN_DIR",    "OUT_DIR",   "TMP_DIR",   "Dir_In_Yuko", "Dir_Out_Yuko", "OldDir_In",
    "OldDir_Out", "UCase",    "Lzh_Option", "Font_Name",  "Font_Size",    "Font_Bold",
    "Font_Italic", "SubDir",  "Hiddn",     "Jibun"};

constexpr const char* kCurrent = "C:\\Work Dir";

class SettingsKeysTest : public ::testing::Test {
 protected:
  // Must stay above store: members are built in declaration order and destroyed in reverse, so
  // XDG_CONFIG_HOME points at the temporary folder for the store's whole life.
  test::TempSettingsHome home;
  platform::IniSettingsStore store;

  std::string stored(const std::string& key) {
    // The marker default tells an absent key from one stored as empty text.
    return store.read(kSettingsApplication, kSettingsSection, key, "<missing>");
  }
  void put(const std::string& key, const std::string& value) {
    // A failed assertion here leaves put() but not the calling test, which then runs on.
    ASSERT_TRUE(store.write(kSettingsApplication, kSettingsSection, key, value));
  }
  Settings load() {
    Settings settings;
    settings.Lzh_Option = "not loaded";  // loading must overwrite every field
    settings.SubDir = 99;
    Setting_Load(store, settings, kCurrent);
    return settings;
  }
};

// Expected fields when nothing usable is stored: the five folders take the current folder passed
// to the load, and the flags use -1 for true. SubDir is a plain number, so its default is 1 and
// not -1.
void expectFirstStart(const Settings& s) {
  EXPECT_EQ(s.IN_DIR, kCurrent);
  EXPECT_EQ(s.OUT_DIR, kCurrent);
  EXPECT_EQ(s.TMP_DIR, kCurrent);
  EXPECT_EQ(s.OldDir_In, kCurrent);
  EXPECT_EQ(s.OldDir_Out, kCurrent);
  EXPECT_EQ(s.Dir_In_Yuko, -1);
  EXPECT_EQ(s.Dir_Out_Yuko, -1);
  EXPECT_EQ(s.UCase, -1);
  EXPECT_EQ(s.Lzh_Option, "u -+");
  EXPECT_EQ(s.Font_Name, "ＭＳ 明朝");
  EXPECT_EQ(s.Font_Size, 10);
  EXPECT_EQ(s.Font_Bold, 0);
  EXPECT_EQ(s.Font_Italic, 0);
  EXPECT_EQ(s.SubDir, 1);
  EXPECT_EQ(s.Hiddn, 0);
  EXPECT_EQ(s.Jibun, 0);
}

TEST_F(SettingsKeysTest, FirstStartGivesDefaults) { expectFirstStart(load()); }

// The 16 values all differ from the first-start defaults, so a key that was skipped on save or
// load shows up as a mismatch. Two number styles are covered: flags such as UCase turn 0 into
// "False" and -1 into "True", while SubDir, Hiddn and Jibun are written as digits.
TEST_F(SettingsKeysTest, SaveWritesEveryKeyInStoredFormAndLoadsItBack) {
  Settings changed;
  changed.IN_DIR = "D:\\入力";
  changed.OUT_DIR = "D:\\ARC";
  changed.TMP_DIR = "E:\\";
  changed.Dir_In_Yuko = 0;
  changed.Dir_Out_Yuko = 0;
  changed.OldDir_In = "C:\\a,b";
  changed.OldDir_Out = "C:\\My Files";
  changed.UCase = 0;
  changed.Lzh_Option = "a -+ -o7";
  changed.Font_Name = "IPAGothic";
  changed.Font_Size = 9;
  changed.Font_Bold = -1;
  changed.Font_Italic = -1;
  changed.SubDir = 0;
  changed.Hiddn = 1;
  changed.Jibun = 1;
  ASSERT_TRUE(Setting_Save(store, changed));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"IN_DIR", "D:\\入力"},       {"OUT_DIR", "D:\\ARC"},        {"TMP_DIR", "E:\\"},
      {"Dir_In_Yuko", "False"},     {"Dir_Out_Yuko", "False"},     {"OldDir_In", "C:\\a,b"},
      {"OldDir_Out", "C:\\My Files"}, {"UCase", "False"},          {"Lzh_Option", "a -+ -o7"},
      {"Font_Name", "IPAGothic"},   {"Font_Size", "9"},            {"Font_Bold", "True"},
      {"Font_Italic", "True"},      {"SubDir", "0"},               {"Hiddn", "1"},
      {"Jibun", "1"}};
  // Stops the test when a key was added to one list and not to the other.
  ASSERT_EQ(expected.size(), kTableOrder.size());
  for (const auto& [key, text] : expected) EXPECT_EQ(stored(key), text) << key;

  const Settings back = load();
  EXPECT_EQ(back.IN_DIR, changed.IN_DIR);
  EXPECT_EQ(back.OUT_DIR, changed.OUT_DIR);
  EXPECT_EQ(back.TMP_DIR, changed.TMP_DIR);
  EXPECT_EQ(back.Dir_In_Yuko, 0);
  EXPECT_EQ(back.Dir_Out_Yuko, 0);
  EXPECT_EQ(back.OldDir_In, changed.OldDir_In);
  EXPECT_EQ(back.OldDir_Out, changed.OldDir_Out);
  EXPECT_EQ(back.UCase, 0);
  EXPECT_EQ(back.Lzh_Option, changed.Lzh_Option);
  EXPECT_EQ(back.Font_Name, changed.Font_Name);
  EXPECT_EQ(back.Font_Size, 9);
  EXPECT_EQ(back.Font_Bold, -1);
  EXPECT_EQ(back.Font_Italic, -1);
  EXPECT_EQ(back.SubDir, 0);
  EXPECT_EQ(back.Hiddn, 1);
  EXPECT_EQ(back.Jibun, 1);
}

// Default values must be written out like changed ones, so that a later load doesn't depend on the
// defaults of that moment.
TEST_F(SettingsKeysTest, SavingDefaultsStoresLzhOptionToo) {
  Settings settings;
  Setting_Load(store, settings, kCurrent);
  ASSERT_TRUE(Setting_Save(store, settings));
  for (const std::string& key : kTableOrder) EXPECT_NE(stored(key), "<missing>") << key;
  EXPECT_EQ(stored("Lzh_Option"), "u -+");
  EXPECT_EQ(stored("UCase"), "True");
  EXPECT_EQ(stored("Font_Size"), "10");
}

TEST_F(SettingsKeysTest, StoredBooleanTexts) {
  // An unconvertible text reads as the key's default: true for UCase, false
  // for Font_Bold.
  struct Case {
    const char* text;
    int16_t uCase;
    int16_t fontBold;
  };
  // Numbers count as true when they aren't zero, so "2.5" gives -1 and "0.0" gives 0. The two keys
  // have opposite defaults, which exposes a fallback: "yes" gives -1 for UCase but 0 for
  // Font_Bold, while "1" gives -1 for both.
  const Case cases[] = {{"0", 0, 0},      {"-1", -1, -1},   {"True", -1, -1}, {"False", 0, 0},
                        {"false", 0, 0},  {"TRUE", -1, -1}, {"1", -1, -1},    {" 0 ", 0, 0},
                        {"2.5", -1, -1},  {"0.0", 0, 0},    {"yes", -1, 0},   {"", -1, 0},
                        {"Falsch", -1, 0}, {"0x", -1, 0}};
  for (const Case& c : cases) {
    put("UCase", c.text);
    put("Font_Bold", c.text);
    const Settings s = load();
    EXPECT_EQ(s.UCase, c.uCase) << '"' << c.text << '"';
    EXPECT_EQ(s.Font_Bold, c.fontBold) << '"' << c.text << '"';
  }
}

TEST_F(SettingsKeysTest, UnconvertibleIntegersFallBackToTheirDefaults) {
  struct Case {
    const char* text;
    int16_t fontSize;
  };
  // The whole text must be an integer that fits 16 bits: "-32768" is kept, but "32768" is one too
  // high and gives 10. Blanks in front and a plus sign are accepted; a fraction or a trailing unit
  // is not.
  const Case cases[] = {{"9", 9},     {" 8", 8},     {"+9", 9},     {"big", 10},
                        {"", 10},     {"9.5", 10},   {"70000", 10}, {"-32768", -32768},
                        {"32768", 10}, {"10pt", 10}};
  for (const Case& c : cases) {
    put("Font_Size", c.text);
    put("SubDir", c.text);
    const Settings s = load();
    EXPECT_EQ(s.Font_Size, c.fontSize) << '"' << c.text << '"';
    // None of the texts is a plain "10", so an expected 10 can only mean the fallback, and SubDir
    // must then show its own default of 1.
    EXPECT_EQ(s.SubDir, c.fontSize == 10 ? 1 : c.fontSize) << '"' << c.text << '"';
  }
}

// An empty Lzh_Option is a valid value and must not turn into "u -+"; blanks in front of a path
// survive as well.
TEST_F(SettingsKeysTest, TextKeysAreTakenAsStored) {
  put("Lzh_Option", "");
  put("IN_DIR", "  C:\\Lead Blank");
  const Settings s = load();
  EXPECT_EQ(s.Lzh_Option, "");
  EXPECT_EQ(s.IN_DIR, "  C:\\Lead Blank");
}

TEST_F(SettingsKeysTest, HandEditedFileIsReadAsTyped) {
  std::filesystem::create_directories(home.storeFolder());
  // Differs on purpose from what a save produces: letter case of section and keys, blanks around
  // the equals sign, a quoted path and a line without one. The backslashes in \nick and \tmp must
  // stay literal and not become a line break and a tab.
  const std::string handWritten =
      "[ravolk win32]\n"
      "TMP_DIR=C:\\home\\nick\\tmp\n"
      "this line is no setting\n"
      "  in_dir = \"C:\\x64\" \n"
      "Font_Size = 9\n"
      "ucase=False\n";
  test::writeHostFile(store.filePath(kSettingsApplication), handWritten);

  Settings s;
  EXPECT_EQ(Setting_Load(store, s, kCurrent), "");
  EXPECT_EQ(s.TMP_DIR, "C:\\home\\nick\\tmp");
  EXPECT_EQ(s.IN_DIR, "C:\\x64");
  EXPECT_EQ(s.Font_Size, 9);
  EXPECT_EQ(s.UCase, 0);
  EXPECT_EQ(s.OUT_DIR, kCurrent);

  // Saved back unchanged, the stray line stays and the values read the same.
  ASSERT_TRUE(Setting_Save(store, s));
  const std::string saved = test::readHostFile(store.filePath(kSettingsApplication));
  EXPECT_NE(saved.find("\nthis line is no setting\n"), std::string::npos) << saved;
  Settings again;
  // A different current folder proves that OUT_DIR now comes from the file, where the save put the
  // earlier default.
  Setting_Load(store, again, "C:\\Elsewhere");
  EXPECT_EQ(again.TMP_DIR, s.TMP_DIR);
  EXPECT_EQ(again.IN_DIR, s.IN_DIR);
  EXPECT_EQ(again.OUT_DIR, kCurrent);
}

TEST_F(SettingsKeysTest, UnreadableStoreGivesEveryDefaultAndSaysWhy) {
  std::filesystem::create_directories(home.storeFolder());
  const std::string path = store.filePath(kSettingsApplication);
  // The byte 0x82 can't begin a UTF-8 character, so the file as a whole is rejected. Even the
  // readable Font_Size=8 must not be used.
  const std::string content = "[Ravolk Win32]\nFont_Size=8\nFont_Name=\x82\x6C\x82\x72\n";
  test::writeHostFile(path, content);

  Settings s;
  s.Font_Size = 12;  // every field is set, not just the ones read
  s.Lzh_Option = "not loaded";
  EXPECT_EQ(Setting_Load(store, s, kCurrent), path + ": not UTF-8 text");
  expectFirstStart(s);
  // Saving has to fail too, otherwise the defaults just loaded would replace the user's unread
  // file; the next check compares its bytes.
  EXPECT_FALSE(Setting_Save(store, s));
  EXPECT_EQ(test::readHostFile(path), content);
}

TEST_F(SettingsKeysTest, DeleteRemovesProgramAndWindowKeys) {
  Settings changed;
  changed.Font_Size = 8;
  changed.IN_DIR = "D:\\X";
  ASSERT_TRUE(Setting_Save(store, changed));
  ASSERT_TRUE(Twips_Write(store, "Option_Left", 777));

  Setting_Delete(store);

  expectFirstStart(load());
  // The fallback of 100 differs from the stored 777, so getting 100 shows that the window key is
  // gone.
  EXPECT_EQ(Twips_Read(store, "Option_Left", 100), 100);
  EXPECT_EQ(stored("Font_Size"), "<missing>");
}

TEST_F(SettingsKeysTest, DeleteOfAnEmptyStoreIsHarmless) {
  // The first call finds no stored settings at all, the second follows a delete.
  Setting_Delete(store);
  Setting_Delete(store);
  expectFirstStart(load());
}

TEST(SettingsKeyOrder, LoadAndSaveFollowTheTableAndOneSection) {
  test::RecordingStore store;
  Settings settings;
  Setting_Load(store, settings, kCurrent);
  Setting_Save(store, settings);
  EXPECT_EQ(store.reads, kTableOrder);
  EXPECT_EQ(store.writes, kTableOrder);
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test on
  // application and section.
  for (const auto& [path, value] : store.values)
    EXPECT_EQ(path.rfind("RAVOLK|Ravolk Win32|", 0), 0u) << path;
}

}  // namespace
}  // namespace ravolk
