/*
 * Loads and saves the settings record from one table, in which each row pairs a stored key name
 * with a pointer to the member it fills. Loading walks the table, asks the store for text and
 * converts it by the row's kind; saving walks the same table the other way. Both use storedForm,
 * so a default and a saved value are spelled alike. A new setting needs a member, a table row and
 * a larger array size.
 */
#include "settings/SettingsKeys.h"

#include <array>

#include "settings/StoredForm.h"

namespace ravolk {
namespace {

enum class Kind { Text, Boolean, Integer };

// Exactly one of the two member pointers is set, and kind says which: text for Text, number for
// Boolean and Integer. Check kind before going through either, since using a null member pointer
// is undefined behaviour.
struct KeyDef {
  const char* name;
  Kind kind;
  std::string Settings::*text = nullptr;
  int16_t Settings::*number = nullptr;
};

constexpr KeyDef textKey(const char* name, std::string Settings::*field) {
  return {name, Kind::Text, field, nullptr};
}
constexpr KeyDef boolKey(const char* name, int16_t Settings::*field) {
  return {name, Kind::Boolean, nullptr, field};
}
constexpr KeyDef intKey(const char* name, int16_t Settings::*field) {
  return {name, Kind::Integer, nullptr, field};
}

// The sixteen keys in the order they are read and written.
constexpr std::array<KeyDef, 16> kKeys{{
    textKey("IN_DIR", &Settings::IN_DIR),
    textKey("OUT_DIR", &Settings::OUT_DIR),
    textKey("TMP_DIR", &Settings::TMP_DIR),
    boolKey("Dir_In_Yuko", &Settings::Dir_In_Yuko),
    boolKey("Dir_Out_Yuko", &Settings::Dir_Out_Yuko),
    textKey("OldDir_In", &Settings::OldDir_In),
    textKey("OldDir_Out", &Settings::OldDir_Out),
    boolKey("UCase", &Settings::UCase),
    textKey("Lzh_Option", &Settings::Lzh_Option),
    textKey("Font_Name", &Settings::Font_Name),
    intKey("Font_Size", &Settings::Font_Size),
    boolKey("Font_Bold", &Settings::Font_Bold),
    boolKey("Font_Italic", &Settings::Font_Italic),
    intKey("SubDir", &Settings::SubDir),
    intKey("Hiddn", &Settings::Hiddn),
    intKey("Jibun", &Settings::Jibun),
}};

std::string storedForm(const KeyDef& key, const Settings& settings) {
  switch (key.kind) {
    case Kind::Text: return settings.*key.text;
    case Kind::Boolean: return Bool_ToStored(settings.*key.number);
    case Kind::Integer: return Int16_ToStored(settings.*key.number);
  }
  return {};
}

// The record's own initial values are the defaults; the folders default to
// the current folder.
Settings defaults(const std::string& currentDir) {
  Settings settings;
  settings.IN_DIR = settings.OUT_DIR = settings.TMP_DIR = currentDir;
  settings.OldDir_In = settings.OldDir_Out = currentDir;
  return settings;
}

}  // namespace

std::string Setting_Load(platform::SettingsStore& store, Settings& settings,
                         const std::string& currentDir) {
  const Settings fallback = defaults(currentDir);
  if (std::string problem = store.unreadableReason(kSettingsApplication); !problem.empty()) {
    // Replaces the whole record, so nothing the caller had in it survives an unreadable store.
    settings = fallback;
    return problem;
  }
  for (const KeyDef& key : kKeys) {
    // The default is handed over in stored form, so a missing key takes the same path as a stored
    // one: Font_Size comes back as "10" and is parsed to 10.
    const std::string text =
        store.read(kSettingsApplication, kSettingsSection, key.name, storedForm(key, fallback));
    switch (key.kind) {
      case Kind::Text:
        settings.*key.text = text;
        break;
      case Kind::Boolean:
        settings.*key.number = Bool_FromStored(text).value_or(fallback.*key.number);
        break;
      case Kind::Integer:
        // Text outside the 16-bit range counts as unconvertible, so a stored Font_Size of "40000"
        // loads as 10.
        settings.*key.number = Int16_FromStored(text).value_or(fallback.*key.number);
        break;
    }
  }
  return {};
}

bool Setting_Save(platform::SettingsStore& store, const Settings& settings) {
  bool allWritten = true;
  // The &= operator does not short-circuit, so the write runs even when allWritten is already
  // false.
  for (const KeyDef& key : kKeys)
    allWritten &= store.write(kSettingsApplication, kSettingsSection, key.name,
                              storedForm(key, settings));
  return allWritten;
}

void Setting_Delete(platform::SettingsStore& store) {
  (void)store.deleteApplication(kSettingsApplication);
}

}  // namespace ravolk
