// A track's listing walk as stretches of the records it lists, in storage order, each read one
// record at a time or by the marks the reader keeps of it: where runs of consecutive sector
// numbers start, where groups of runs alike in a row start, where the records of a cylinder and
// head stand, and the least and greatest sector count. What a survey makes of them is its own.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace image {

// Whether the record of ID next goes on with the run of consecutive sector numbers that the
// record of ID before is in: the same cylinder, head and size code, and the next sector number.
inline bool continuesRun(const SectorId& before, const SectorId& next) {
  return before.C == next.C && before.H == next.H && before.N == next.N && next.R == before.R + 1;
}

// Records 0 to size() - 1 of a stretch of a listing, in the order the walk lists them.
class ListingSpan {
 public:
  static constexpr int32_t kNone = -1;

  virtual int32_t size() const = 0;
  virtual D88SectorHeader header(int32_t k) const = 0;
  // The first record from `from` up to `to` - 1 at which a run starts, a record whose ID does not
  // go on with the run of the record before it (same cylinder, head and size code, the next
  // sector number); kNone for none. Record 0 of a stretch always counts as one: where it goes on
  // with the run before the stretch is for the caller to compare.
  virtual int32_t firstRunStart(int32_t from, int32_t to) const = 0;
  // The last such record from `from` up to `to` - 1; kNone for none.
  virtual int32_t lastRunStart(int32_t from, int32_t to) const = 0;
  // The first run start from `from` up to `to` - 1 at which a group of runs starts: a run that
  // does not repeat the run before it (the same first ID and length), where the run before it
  // is whole within the stretch; a stretch's first run always counts as one. kNone for none.
  virtual int32_t firstGroupStart(int32_t from, int32_t to) const = 0;
  // The first record from `from` on of cylinder C and head H; kNone for none.
  virtual int32_t firstOfTrack(int32_t from, uint8_t C, uint8_t H) const = 0;
  // The least and the greatest sector count of the stretch's records.
  virtual int32_t lowestCount() const = 0;
  virtual int32_t highestCount() const = 0;

 protected:
  ~ListingSpan() = default;
};

// Takes the stretches of a listing walk, in order.
class ListingWalker {
 public:
  // The next stretch; false when the walker wants no more of the walk.
  virtual bool span(const ListingSpan& span) = 0;

 protected:
  ~ListingWalker() = default;
};

}  // namespace image
