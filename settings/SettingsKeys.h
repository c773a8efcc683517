// Loading and saving the Settings record, and the "/U" deletion.
//
// Every key lives under application "RAVOLK", section "Ravolk Win32".
// Stored forms: text as it is, booleans "True"/"False", integers decimal.
// A stored value that cannot be converted to its field's type falls back to
// that key's default, so a hand-edited store never stops the start-up.
#pragma once

#include <string>

#include "platform/SettingsStore.h"
#include "settings/Settings.h"

namespace ravolk {

inline constexpr const char* kSettingsApplication = "RAVOLK";
inline constexpr const char* kSettingsSection = "Ravolk Win32";

// Reads the sixteen keys in table order, each with its default; the five
// folder keys default to currentDir (the process's current folder, drive form).
// When the store cannot be read at all every field takes its default and
// the result says why, for the front end to tell the user once; empty
// otherwise.
std::string Setting_Load(platform::SettingsStore& store, Settings& settings,
                         const std::string& currentDir);

// Writes all sixteen fields in the same order, unconditionally. False when the
// store refused a write (the remaining keys are still attempted).
bool Setting_Save(platform::SettingsStore& store, const Settings& settings);

// "/U": removes the application with every section and key. A failure (for
// example nothing stored yet) is ignored, as the switch asks.
void Setting_Delete(platform::SettingsStore& store);

}  // namespace ravolk
