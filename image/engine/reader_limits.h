// How much the reader keeps of what it has read: the records its pool of chains holds, the
// entries of a block of its ordered indexes, the bytes of each of its stream's windows, and
// whether it keeps the indexes that surveys of listings read. The
// product uses the largest; tests and fuzzing shrink them, so that a few records fill the pool
// or split the indexes and a few hundred bytes span the windows. Results never depend on them.
#pragma once

#include <cstdint>

#include "image_stream.h"
#include "ordered_pairs.h"
#include "record_chains.h"

namespace image::engine {

struct ReaderLimits {
  int32_t records = RecordChains::kCapacity;
  int32_t indexBlockEntries = OrderedPairs::kBlockEntries;
  int32_t windowBytes = ImageStream::kWindowSize;
  // Whether the pool keeps also the indexes that surveys of listing walks read.
  bool listingIndexes = false;

  // The smallest of each, as tests and fuzz targets use them.
  static ReaderLimits smallest() {
    return {RecordChains::kLeastCapacity, OrderedPairs::kLeastBlockEntries,
            ImageStream::kLeastWindowSize, false};
  }
};

}  // namespace image::engine
