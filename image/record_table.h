// The sector records the reader has decoded, each once, in a compact table in fixed storage:
// found by the file position of their header, and laid out in the order a walk meets them, so
// that walking records already seen is a scan of this table and not of the file's bytes.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace d88 {

class RecordTable {
 public:
  static constexpr int32_t kNone = -1;

  // One decoded record: the fields of its header that a search uses.
  struct Record {
    int64_t position;  // of its header in the file
    uint32_t id;       // C, H, R, N packed by packId
    uint16_t sectorCount;
    uint16_t dataSize;

    int64_t next() const { return position + D88SectorHeader::kSize + dataSize; }
  };

  static uint32_t packId(uint32_t C, uint32_t H, uint32_t R, uint32_t N) {
    return C | (H << 8) | (R << 16) | (N << 24);
  }
  static uint32_t recordNumber(uint32_t id) { return (id >> 16) & 0xFF; }
  // The id with its record number R masked out: C, H and N.
  static uint32_t trackKey(uint32_t id) { return id & 0xFF00FFFFu; }

  // The index of the record whose header starts at position; kNone when not decoded.
  int32_t find(int64_t position) const;
  // Whether the record after record index in the file is the next one in the table: the common
  // case, as records are added in the order a walk meets them.
  bool nextInTable(int32_t index) const {
    return index + 1 < size_ && records_[index + 1].position == records_[index].next();
  }
  // The index of the record that follows record index in the file, where it was decoded.
  int32_t following(int32_t index) const {
    return nextInTable(index) ? index + 1 : find(records_[index].next());
  }
  // Adds the record decoded at position and returns its index. A full table starts over empty
  // first: whatever was decoded is decoded again when it is needed.
  int32_t add(int64_t position, const D88SectorHeader& header);
  const Record& operator[](int32_t index) const { return records_[index]; }

  void clear();

 private:
  static constexpr int32_t kCapacity = 1 << 18;
  static constexpr int32_t kSlots = 2 * kCapacity;  // at most half full
  static constexpr int32_t kFirstSlotBits = 12;     // the slots in use grow from 4,096
  static constexpr int32_t kAllSlotBits = 19;
  static constexpr uint32_t kEmptySlot = 0;  // slots hold index + 1
  static_assert((1 << kAllSlotBits) == kSlots, "the slots in use grow to all of them");

  uint32_t slotOf(int64_t position) const {
    // Fibonacci hashing: neighbouring positions spread over the slots in use.
    return static_cast<uint32_t>((static_cast<uint64_t>(position) * 0x9E3779B97F4A7C15ull) >>
                                 (64 - slotBits_));
  }
  uint32_t nextSlot(uint32_t slot) const { return (slot + 1) & ((1u << slotBits_) - 1); }
  void place(int32_t index);
  // Empties the first 2^bits slots and uses those; the records stay, to be placed again.
  void useSlots(int32_t bits);

  // Only the tables' bookkeeping is set when the object is made: the tables themselves are
  // large, and a reader in static storage should not touch their pages before it needs them.
  // The slots in use grow with the records, so that a small image touches few of them.
  int32_t size_ = 0;
  bool slotsClear_ = false;  // the slots in use hold no stale entry
  int32_t slotBits_ = kFirstSlotBits;
  Record records_[kCapacity];  // the first size_ hold records
  uint32_t slots_[kSlots];     // the first 2^slotBits_ are in use once slotsClear_
};

}  // namespace d88
