/*
 * Checks which position keys each window stores, in what order, and which lengths come back when a
 * key is absent or unusable. A table pairs each key set with its names and defaults, and the tests
 * loop over it with either the ini store or a fresh in-memory store. The main window's state code
 * is tested separately.
 */
#include "settings/WindowKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/SettingsKeys.h"
#include "tests/settings/RecordingStore.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk {
namespace {

struct WindowCase {
  const WindowKeys* keys;
  std::vector<std::string> names;  // in read/write order
  WindowRect defaults;             // lengths a window without the key keeps from `current`
};

// Four different values, none of them a default, so a length taken from the current rectangle is
// easy to recognise.
const WindowRect kCurrent{11, 22, 33, 44};

// A missing key name means the length isn't stored: the About window has no width or height key,
// so its expected rectangle ends in 33, 44 from kCurrent. A stored length falls back to its own
// default instead, such as 4000 for the Mkdir width.
const std::vector<WindowCase> kWindows = {
    {&kMainWindowKeys, {"Main_Left", "Main_Top", "Main_Width", "Main_Height"}, {100, 100, 5000, 5000}},
    {&kDefaultWindowKeys, {"Default_Left", "Default_Top", "Default_Width", "Default_Height"},
     {100, 100, 5000, 5000}},
    {&kAboutWindowKeys, {"About_Left", "About_Top"}, {100, 100, 33, 44}},
    {&kMkdirWindowKeys, {"Mkdir_Left", "Mkdir_Top", "Mkdir_Width"}, {100, 100, 4000, 44}},
    {&kOptionWindowKeys, {"Option_Left", "Option_Top"}, {100, 100, 33, 44}},
};

void expectRect(const WindowRect& actual, const WindowRect& expected, const std::string& what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.width, expected.width) << what;
  EXPECT_EQ(actual.height, expected.height) << what;
}

TEST(WindowKeys, EmptyStoreGivesEachWindowItsDefaults) {
  test::TempSettingsHome home;
  platform::IniSettingsStore store;
  for (const WindowCase& window : kWindows)
    expectRect(WindowRect_Read(store, *window.keys, kCurrent), window.defaults, window.names[0]);
}

TEST(WindowKeys, EachWindowWritesOnlyItsOwnKeysInOrder) {
  for (const WindowCase& window : kWindows) {
    // A new store for each window keeps the logs free of the previous window's keys.
    test::RecordingStore store;
    // All four lengths are passed even to windows that store two or three; the surplus ones must
    // not reach the store.
    ASSERT_TRUE(WindowRect_Write(store, *window.keys, {1.5f, -20, 6000, 7000}));
    EXPECT_EQ(store.writes, window.names);
    WindowRect_Read(store, *window.keys, kCurrent);
    EXPECT_EQ(store.reads, window.names);
  }
}

TEST(WindowKeys, StoredTwipsRoundTripThroughTheIniStore) {
  test::TempSettingsHome home;
  platform::IniSettingsStore store;
  ASSERT_TRUE(WindowRect_Write(store, kMainWindowKeys, {1234.5f, -45, 9000, 6000}));
  EXPECT_EQ(store.read(kSettingsApplication, kSettingsSection, "Main_Left", ""), "1234.5");
  EXPECT_EQ(store.read(kSettingsApplication, kSettingsSection, "Main_Top", ""), "-45");
  expectRect(WindowRect_Read(store, kMainWindowKeys, kCurrent), {1234.5f, -45, 9000, 6000},
             "main");
}

// Each length falls back by itself: the top keeps its stored 250 while its three neighbours take
// defaults. "1e400" is a well-formed number but too large for a float.
TEST(WindowKeys, UnconvertibleLengthReadsAsDefault) {
  test::RecordingStore store;
  store.values["RAVOLK|Ravolk Win32|Main_Left"] = "links";
  store.values["RAVOLK|Ravolk Win32|Main_Top"] = "250";
  store.values["RAVOLK|Ravolk Win32|Main_Width"] = "";
  store.values["RAVOLK|Ravolk Win32|Main_Height"] = "1e400";
  expectRect(WindowRect_Read(store, kMainWindowKeys, kCurrent), {100, 250, 5000, 5000}, "main");
}

TEST(WindowKeys, WindowState) {
  // Exactly "0", "1" and "2" are accepted; other texts, even "2.0", give the state passed in.
  const std::pair<const char*, int16_t> cases[] = {
      {"0", 0}, {"1", 1}, {"2", 2}, {"3", 1}, {"-1", 1}, {"max", 1}, {"2.0", 1}};
  for (const auto& [text, expected] : cases) {
    test::RecordingStore store;
    store.values["RAVOLK|Ravolk Win32|Main_WindowState"] = text;
    EXPECT_EQ(WindowState_Read(store, 1), expected) << text;  // 1: the state at reading
  }
  test::RecordingStore empty;
  // Passing 2 here shows that the fallback is the argument and not a fixed 1.
  EXPECT_EQ(WindowState_Read(empty, 2), 2);
  ASSERT_TRUE(WindowState_Write(empty, 2));
  EXPECT_EQ(empty.values["RAVOLK|Ravolk Win32|Main_WindowState"], "2");
}

}  // namespace
}  // namespace ravolk
