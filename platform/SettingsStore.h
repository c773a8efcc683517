// The per-user settings store: application, section, key -> text.
//
// Kept as an INI file per application under $XDG_CONFIG_HOME (default
// ~/.config): "<config>/ravolk/<APPLICATION>.ini", UTF-8. Every change goes
// to disk through a temporary file and a rename, so a crash never leaves a
// half-written store. A damaged file never stops the program: it is moved
// aside (".damaged") and reading starts from an empty store.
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
};

class IniSettingsStore : public SettingsStore {
 public:
  // Folder that holds the INI files; empty: $XDG_CONFIG_HOME/ravolk.
  explicit IniSettingsStore(std::string folder = {});
  std::string read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& defaultValue) override;
  bool write(const std::string& application, const std::string& section,
             const std::string& key, const std::string& value) override;
  bool deleteApplication(const std::string& application) override;
  std::string filePath(const std::string& application) const;

 private:
  std::string folder_;
};

}  // namespace ravolk::platform
