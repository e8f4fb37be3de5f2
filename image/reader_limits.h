// How much the reader keeps of what it has read: the records its table holds, the entries of a
// block of its position index, the bytes of each of its stream's windows, the slots of its keyed
// landings and the places a walk keeps pending. The product uses the largest; tests and fuzzing
// shrink them, so that a dozen records fill the table or split the index, a few hundred bytes span
// the windows and a few walks fill the landings. Results never depend on them.
#pragma once

#include <cstdint>

#include "image_stream.h"
#include "position_index.h"
#include "record_table.h"
#include "start_landings.h"

namespace d88 {

struct ReaderLimits {
  int32_t records = RecordTable::kCapacity;
  int32_t indexBlockEntries = PositionIndex::kBlockEntries;
  int32_t windowBytes = ImageStream::kWindowSize;
  int32_t keyedLandingBits = StartLandings::kKeyedBits;
  int32_t pendingPlaces = StartLandings::kMostPending;

  // The smallest of each, as tests and fuzz targets use them.
  static ReaderLimits smallest() {
    return {RecordTable::kLeastCapacity, PositionIndex::kLeastBlockEntries,
            ImageStream::kLeastWindowSize, StartLandings::kLeastKeyedBits,
            StartLandings::kLeastPending};
  }
};

}  // namespace d88
