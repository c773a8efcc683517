// Window position keys: one definition for the main window and the dialogs.
//
// Each window keeps its left, top (and, where it is sizable, width and height)
// in twips under its own keys, stored as single-precision decimal text. The
// main window also keeps its state (0 normal, 1 minimised, 2 maximised).
// A missing or unconvertible value reads as the key's default.
#pragma once

#include <cstdint>

#include "platform/SettingsStore.h"

namespace ravolk {

struct WindowRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// A window's keys; nullptr for a length the window does not store.
struct WindowKeys {
  const char* left;
  const char* top;
  const char* width;
  const char* height;
  WindowRect defaults;  // only the stored lengths are meaningful
};

inline constexpr WindowKeys kMainWindowKeys{"Main_Left", "Main_Top", "Main_Width", "Main_Height",
                                            {100, 100, 5000, 5000}};
inline constexpr WindowKeys kDefaultWindowKeys{"Default_Left", "Default_Top", "Default_Width",
                                               "Default_Height", {100, 100, 5000, 5000}};
inline constexpr WindowKeys kAboutWindowKeys{"About_Left", "About_Top", nullptr, nullptr,
                                             {100, 100, 0, 0}};
inline constexpr WindowKeys kMkdirWindowKeys{"Mkdir_Left", "Mkdir_Top", "Mkdir_Width", nullptr,
                                             {100, 100, 4000, 0}};
inline constexpr WindowKeys kOptionWindowKeys{"Option_Left", "Option_Top", nullptr, nullptr,
                                              {100, 100, 0, 0}};

inline constexpr const char* kMainWindowStateKey = "Main_WindowState";

// One length key in twips; `defaultTwips` when missing or unconvertible.
float Twips_Read(platform::SettingsStore& store, const char* key, float defaultTwips);
bool Twips_Write(platform::SettingsStore& store, const char* key, float twips);

// Reads the window's keys in the order left, top, width, height. A length the
// window does not store is taken from `current` (the window's present value).
WindowRect WindowRect_Read(platform::SettingsStore& store, const WindowKeys& keys,
                           const WindowRect& current);
// Writes the window's keys in the order left, top, width, height.
bool WindowRect_Write(platform::SettingsStore& store, const WindowKeys& keys,
                      const WindowRect& rect);

// Main_WindowState: 0, 1 or 2; anything else (missing, not a number, out of
// range) reads as `currentState`, the state the window has when reading.
int16_t WindowState_Read(platform::SettingsStore& store, int16_t currentState);
bool WindowState_Write(platform::SettingsStore& store, int16_t state);

}  // namespace ravolk
