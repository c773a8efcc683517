/*
 * Builds the shared module on the first call to instance().
 */
#include "engine/basRavolk.h"

namespace ravolk {

basRavolk& basRavolk::instance() {
  static basRavolk module;
  return module;
}

}  // namespace ravolk
