#include "record_table.h"

#include <algorithm>

namespace d88 {

void RecordTable::limit(int32_t records, int32_t blockEntries) {
  capacity_ = std::clamp(records, kLeastCapacity, kCapacity);
  index_.limitBlocks(blockEntries);
  clear();
}

int32_t RecordTable::place() {
  if (size_ < capacity_) {
    if (size_ + 1 == capacity_) served_ = 0;  // full from now on: counted anew
    return size_++;
  }
  if (++refused_ < capacity_) return kNone;
  // A table's worth refused: it goes on resting while walks took at least a quarter as many
  // records from it meanwhile, and starts over otherwise.
  const bool paying = 4 * served_ >= refused_;
  served_ = 0;
  refused_ = 0;
  if (paying) return kNone;
  clear();
  return size_++;
}

int32_t RecordTable::add(int32_t position, const D88SectorHeader& header) {
  const int32_t index = place();
  if (index == kNone) return kNone;
  records_[index] = Record::of(position, header);
  index_.add(position, index);
  return index;
}

}  // namespace d88
