// What a survey of a track's listing walk asks of the records the walk lists, answered from the
// chains of records without taking the records one at a time: the first records one by one,
// every record of one cylinder and head, the groups of runs of sector IDs, and the totals.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace image {

// A run of sector IDs in storage order, records in a row with one cylinder, head and size code
// and consecutive sector numbers, standing `repeats` times in a row, and no more: the record
// after the group starts another run.
struct RunGroup {
  SectorId first;  // the ID of the run's first record
  int32_t lastR = 0;
  int32_t repeats = 0;
};

// Takes the parts of a listing walk, each in storage order.
class ListingSurvey {
 public:
  // The records from the first on, one by one, for as long as it returns true.
  virtual bool leading(const D88SectorHeader& header) = 0;
  // Every record of the cylinder and head the survey asked for.
  virtual void own(const D88SectorHeader& header) = 0;
  // The groups of runs, for as long as it returns true.
  virtual bool group(const RunGroup& group) = 0;

 protected:
  ~ListingSurvey() = default;
};

// What a listing walk holds in all.
struct ListingTotals {
  int32_t records = 0;
  int32_t ownRecords = 0;  // of the cylinder and head asked for
  int32_t lowestCount = 0;
  int32_t highestCount = 0;
  int32_t lastCount = 0;  // the sector count of the last record listed
};

}  // namespace image
