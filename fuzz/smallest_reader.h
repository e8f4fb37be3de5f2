// The reader of the smallest limits, made once per process: a small input fills its pool, splits
// its indexes and spans its windows.
#pragma once

#include "d88_image.h"
#include "search_bound.h"

namespace fuzz {

inline image::D88Image& smallestReader() {
  static image::D88Image reader;
  static const bool limited =
      (image::engine::Probe::limit(reader, image::engine::ReaderLimits::smallest()), true);
  (void)limited;
  return reader;
}

}  // namespace fuzz
