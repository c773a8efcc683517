/*
 * Swaps XDG_CONFIG_HOME for the test's folder and later restores it, unsetting it if it was unset
 * before.
 */
#include "tests/support/TempSettingsHome.h"

#include <cstdlib>

namespace ravolk::test {

TempSettingsHome::TempSettingsHome() {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
  ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

TempSettingsHome::~TempSettingsHome() {
  if (saved_)
    ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace ravolk::test
