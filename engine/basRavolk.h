// The shared module's state: the program has one instance (instance());
// tests make their own.
#pragma once

#include <string>

#include "engine/ArchiverLibrary.h"
#include "settings/Settings.h"

namespace ravolk {

struct basRavolk {
  static basRavolk& instance();

  ArchiverLibrary Archiver;  // DllFound, DllVersion, DllOutput
  std::string JobFileName;   // current job-list file, empty when none
  ::ravolk::Settings Settings;
};

}  // namespace ravolk
