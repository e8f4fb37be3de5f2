// The arguments of reader calls as the reader targets draw them: mostly values near the ones
// that mean something, sometimes any value at all.
#pragma once

#include <cstdint>

#include "argument_source.h"

namespace fuzz {

constexpr int32_t kLargestLength = 256 * 1024;

inline int32_t trackIndex(ArgumentSource& in) {
  return in.flag() ? in.inRange(-2, 165) : in.any();
}

inline int32_t idValue(ArgumentSource& in, int32_t largest) {
  return in.flag() ? in.inRange(0, largest) : in.any();
}

inline int32_t byteCount(ArgumentSource& in) {
  switch (in.inRange(0, 3)) {
    case 0:
      return in.inRange(-1, 600);
    case 1:
      return in.inRange(0, kLargestLength);
    case 2:
      return in.any() % (kLargestLength + 1);
    default:
      return in.inRange(0, 4096);
  }
}

}  // namespace fuzz
