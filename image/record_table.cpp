#include "record_table.h"

#include <algorithm>
#include <iterator>

namespace d88 {

int32_t RecordTable::find(int64_t position) const {
  if (size_ == 0) return kNone;
  for (uint32_t slot = slotOf(position);; slot = nextSlot(slot)) {
    const uint32_t entry = slots_[slot];
    if (entry == kEmptySlot) return kNone;
    if (records_[entry - 1].position == position) return static_cast<int32_t>(entry - 1);
  }
}

void RecordTable::place(int32_t index) {
  uint32_t slot = slotOf(records_[index].position);
  while (slots_[slot] != kEmptySlot) slot = nextSlot(slot);
  slots_[slot] = static_cast<uint32_t>(index) + 1;
}

void RecordTable::useSlots(int32_t bits) {
  slotBits_ = bits;
  std::fill(slots_, slots_ + (int32_t{1} << bits), kEmptySlot);
  for (int32_t index = 0; index < size_; ++index) place(index);
}

int32_t RecordTable::add(int64_t position, const D88SectorHeader& header) {
  if (size_ == kCapacity || !slotsClear_) {
    size_ = 0;
    useSlots(kFirstSlotBits);
    slotsClear_ = true;
  } else if (2 * (size_ + 1) > (int32_t{1} << slotBits_)) {
    useSlots(slotBits_ + 1);  // never more than half full
  }
  const int32_t index = size_++;
  records_[index] =
      Record{position, packId(header.id.C, header.id.H, header.id.R, header.id.N),
             static_cast<uint16_t>(header.sectorCount), static_cast<uint16_t>(header.dataSize)};
  place(index);
  return index;
}

void RecordTable::clear() {
  // A few records are taken out one by one, the latest first: the probe that placed a record
  // passed only records placed before it, which are still there. Many are cleared all at once
  // when the next record is added.
  if (size_ > (int32_t{1} << kFirstSlotBits) / 8) {
    slotsClear_ = false;
  } else {
    for (int32_t index = size_ - 1; index >= 0; --index) {
      uint32_t slot = slotOf(records_[index].position);
      while (slots_[slot] != static_cast<uint32_t>(index) + 1) slot = nextSlot(slot);
      slots_[slot] = kEmptySlot;
    }
  }
  size_ = 0;
}

}  // namespace d88
