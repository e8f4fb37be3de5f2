#include "record_table.h"

#include <algorithm>

namespace d88 {

void RecordTable::limit(int32_t records, int32_t blockEntries) {
  capacity_ = std::clamp(records, kLeastCapacity, kCapacity);
  index_.limitBlocks(blockEntries);
  clear();
}

int32_t RecordTable::add(int32_t position, const D88SectorHeader& header) {
  if (size_ == capacity_) clear();
  const int32_t index = size_++;
  records_[index] =
      Record{position, packId(header.id.C, header.id.H, header.id.R, header.id.N),
             static_cast<uint16_t>(header.sectorCount), static_cast<uint16_t>(header.dataSize)};
  index_.add(position, index);
  return index;
}

}  // namespace d88
