/*
 * Keeps window positions and the main window's state in the settings store, under the same
 * application and section as the settings record, so deleting the application removes them too.
 * The rectangle functions handle one length at a time through Twips_Read and Twips_Write and skip
 * null keys.
 */
#include "settings/WindowKeys.h"

#include "settings/SettingsKeys.h"
#include "settings/StoredForm.h"

namespace ravolk {

float Twips_Read(platform::SettingsStore& store, const char* key, float defaultTwips) {
  const std::string text =
      store.read(kSettingsApplication, kSettingsSection, key, Single_ToStored(defaultTwips));
  // The default serves twice: as text for a missing key above, and as a number here when the
  // stored text does not parse.
  return Single_FromStored(text).value_or(defaultTwips);
}

bool Twips_Write(platform::SettingsStore& store, const char* key, float twips) {
  return store.write(kSettingsApplication, kSettingsSection, key, Single_ToStored(twips));
}

WindowRect WindowRect_Read(platform::SettingsStore& store, const WindowKeys& keys,
                           const WindowRect& current) {
  // Starting from the present rectangle keeps the lengths that have no key. The About window thus
  // keeps its real width instead of taking the 0 in its defaults.
  WindowRect rect = current;
  if (keys.left) rect.left = Twips_Read(store, keys.left, keys.defaults.left);
  if (keys.top) rect.top = Twips_Read(store, keys.top, keys.defaults.top);
  if (keys.width) rect.width = Twips_Read(store, keys.width, keys.defaults.width);
  if (keys.height) rect.height = Twips_Read(store, keys.height, keys.defaults.height);
  return rect;
}

bool WindowRect_Write(platform::SettingsStore& store, const WindowKeys& keys,
                      const WindowRect& rect) {
  bool allWritten = true;
  // A refused write does not stop the later ones; it only makes the result false.
  if (keys.left) allWritten &= Twips_Write(store, keys.left, rect.left);
  if (keys.top) allWritten &= Twips_Write(store, keys.top, rect.top);
  if (keys.width) allWritten &= Twips_Write(store, keys.width, rect.width);
  if (keys.height) allWritten &= Twips_Write(store, keys.height, rect.height);
  return allWritten;
}

int16_t WindowState_Read(platform::SettingsStore& store, int16_t currentState) {
  const std::string text = store.read(kSettingsApplication, kSettingsSection,
                                      kMainWindowStateKey, Int16_ToStored(currentState));
  // "max" gives no number, while "3" parses and is caught by the range check.
  const auto state = Int16_FromStored(text);
  // Only normal, minimised and maximised exist; anything else is no state.
  if (!state || *state < 0 || *state > 2) return currentState;
  return *state;
}

bool WindowState_Write(platform::SettingsStore& store, int16_t state) {
  return store.write(kSettingsApplication, kSettingsSection, kMainWindowStateKey,
                     Int16_ToStored(state));
}

}  // namespace ravolk
