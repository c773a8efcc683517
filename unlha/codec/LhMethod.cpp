#include "unlha/codec/LhCodec.h"

namespace ravolk::unlha {

LhMethod lhMethod(int level) {
  switch (level) {
    case 6: return {6, 15, 16, 5};
    case 7: return {7, 16, 17, 5};
    default: return {5, 13, 14, 4};
  }
}

}  // namespace ravolk::unlha
