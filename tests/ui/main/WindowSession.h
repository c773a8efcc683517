// One program start for the window tests of desktop behaviour: its own
// drives, settings home and module state, and a way to start the window
// again on the same settings (a restart).
#pragma once

#include <memory>
#include <string>

#include "engine/basRavolk.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"
#include "ui/main/frmMain.h"

namespace ravolk::test {

struct WindowSession {
  TempDrives drives;
  TempSettingsHome home;
  platform::IniSettingsStore store;
  std::unique_ptr<ui::frmMain> window;

  // A fresh start on the stored settings (the previous window, if any, is
  // gone first, as at a restart).
  ui::frmMain& start(const std::string& commandLine = {}) {
    window.reset();
    basRavolk& module = basRavolk::instance();
    module.Settings = Settings{};
    module.JobFileName.clear();
    window = std::make_unique<ui::frmMain>(store, module);
    window->Form_Load(commandLine);
    return *window;
  }
  std::string read(const char* key) {
    return store.read(kSettingsApplication, kSettingsSection, key, "<none>");
  }
  void write(const char* key, const std::string& value) {
    store.write(kSettingsApplication, kSettingsSection, key, value);
  }
};

}  // namespace ravolk::test
