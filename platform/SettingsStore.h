// The per-user settings store: application, section, key -> text.
//
// Kept as an INI file per application under $XDG_CONFIG_HOME (default
// ~/.config): "<config>/ravolk/<APPLICATION>.ini", UTF-8, read the way
// Windows reads an INI file (platform/IniText.h): values as typed, lines
// the program does not understand passed over and kept. Every change goes
// to disk through a temporary file and a rename, so a crash never leaves a
// half-written store. A file that cannot be read as text reads as empty and
// is never written over, moved or removed (but by deleteApplication).
// Keys and sections are matched ignoring letter case and keep the case they
// were first written with; a value written comes back exactly as written.
#pragma once

#include <string>

namespace ravolk::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string read(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& defaultValue) = 0;
  virtual bool write(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
  // Removes the application with all its sections and keys.
  virtual bool deleteApplication(const std::string& application) = 0;
  // Empty when the application's settings can be read (none stored yet
  // included); otherwise why they cannot, for the user. Reads then give
  // their defaults.
  virtual std::string unreadableReason(const std::string& application) = 0;
};

class IniSettingsStore : public SettingsStore {
 public:
  // Folder that holds the INI files; empty: $XDG_CONFIG_HOME/ravolk.
  explicit IniSettingsStore(std::string folder = {});
  // write() is false for an application, section or key that cannot be
  // stored (empty, a line break, '=' in a key, '/' in an application, ...),
  // for a value that one line cannot hold (a line break, NUL, bytes that are
  // not UTF-8), and when the file is there but cannot be read as text.
  std::string read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& defaultValue) override;
  bool write(const std::string& application, const std::string& section,
             const std::string& key, const std::string& value) override;
  bool deleteApplication(const std::string& application) override;
  std::string unreadableReason(const std::string& application) override;
  std::string filePath(const std::string& application) const;
  std::string folder() const;  // resolved now, so a changed environment is seen

 private:
  std::string folder_;
};

}  // namespace ravolk::platform
