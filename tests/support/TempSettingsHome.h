// Points XDG_CONFIG_HOME at a fresh temporary folder for one test, so the
// settings store starts empty; the variable is restored at the end.
#pragma once

#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace ravolk::test {

class TempSettingsHome {
 public:
  TempSettingsHome();
  ~TempSettingsHome();
  TempSettingsHome(const TempSettingsHome&) = delete;
  TempSettingsHome& operator=(const TempSettingsHome&) = delete;

  const std::string& configHome() const { return dir_.path(); }
  // The folder the settings store uses: <configHome>/ravolk.
  std::string storeFolder() const { return dir_.path() + "/ravolk"; }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace ravolk::test
