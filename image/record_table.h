// The sector records the reader has decoded, each once, in a compact table in fixed storage:
// each linked to the record that follows it in the file, so that walking records already decoded
// follows links in this table and does not read the file's bytes, and found by the file position
// of their header through an ordered index.
#pragma once

#include <cstdint>

#include "d88_records.h"
#include "position_index.h"

namespace d88 {

class RecordTable {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kCapacity = PositionIndex::kCapacity;
  // The fewest records a table may be limited to.
  static constexpr int32_t kLeastCapacity = 2;

  // One decoded record: the fields of its header that a search uses.
  struct Record {
    int32_t position;  // of its header in the file
    uint32_t id;       // C, H, R, N packed by packId
    uint16_t sectorCount;
    uint16_t dataSize;
    // The table index of the record that follows it in the file, once a walk has met both; it
    // holds only while that index still holds the record at next().
    int32_t following;

    int64_t next() const { return int64_t{position} + D88SectorHeader::kSize + dataSize; }
    static Record of(int32_t position, const D88SectorHeader& header) {
      return {position, packId(header.id.C, header.id.H, header.id.R, header.id.N),
              static_cast<uint16_t>(header.sectorCount), static_cast<uint16_t>(header.dataSize),
              kNone};
    }
  };

  static uint32_t packId(uint32_t C, uint32_t H, uint32_t R, uint32_t N) {
    return C | (H << 8) | (R << 16) | (N << 24);
  }
  static uint32_t recordNumber(uint32_t id) { return (id >> 16) & 0xFF; }
  // The sector header a record was decoded from.
  static D88SectorHeader headerOf(const Record& record) {
    D88SectorHeader header;
    header.id.C = static_cast<uint8_t>(record.id & 0xFF);
    header.id.H = static_cast<uint8_t>((record.id >> 8) & 0xFF);
    header.id.R = static_cast<uint8_t>(recordNumber(record.id));
    header.id.N = static_cast<uint8_t>(record.id >> 24);
    header.sectorCount = record.sectorCount;
    header.dataSize = record.dataSize;
    return header;
  }
  // The id with its record number R masked out: C, H and N.
  static uint32_t trackKey(uint32_t id) { return id & 0xFF00FFFFu; }

  RecordTable() = default;
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  // Holds at most `records` records and fills index blocks with at most `blockEntries`, each
  // clamped to what the storage allows; empties the table. Tests shrink both.
  void limit(int32_t records, int32_t blockEntries);

  // The index of the record whose header starts at position; kNone when not decoded, and then,
  // where above is given, the lowest position of a record held above it (or
  // PositionIndex::kNoPosition). A walk, whose positions only rise, need not ask again below it.
  int32_t find(int64_t position, int64_t* above = nullptr) const {
    return index_.find(position, above);
  }
  // Whether index still holds the record at position: a hint kept across additions, which a
  // start over may have given to another record.
  bool holds(int32_t index, int64_t position) const {
    return index >= 0 && index < size_ && records_[index].position == position;
  }
  // The index of the record at position, where record index links to it: the record that
  // follows it in the file. kNone where there is no such link, also where a start over gave
  // index to another record.
  int32_t following(int32_t index, int64_t position) const {
    if (index < 0 || index >= size_) return kNone;
    const int32_t linked = records_[index].following;
    return holds(linked, position) ? linked : kNone;
  }
  // Links record `from` to record `to`, the one that follows it in the file. A link is taken
  // only where it still leads to the record sought, so a stale one costs nothing but a miss.
  void link(int32_t from, int32_t to) {
    if (from >= 0 && from < size_) records_[from].following = to;
  }
  // Counts records a walk took from the table.
  void served(int64_t count) { served_ += count; }
  // Adds the record decoded at position, which the table does not hold, and returns its index;
  // kNone when the table is full and keeps what it holds. A full table rests: it keeps its
  // records, so that where more records are walked again and again than it holds, it still
  // serves the share it holds instead of giving up each one before it is walked again. After
  // every table's worth of records refused it starts over empty, at no cost, unless walks took
  // at least a quarter as many records from it meanwhile.
  int32_t add(int32_t position, const D88SectorHeader& header);
  const Record& operator[](int32_t index) const { return records_[index]; }
  int32_t size() const { return size_; }

  void clear() {
    size_ = 0;
    served_ = 0;
    refused_ = 0;
    index_.clear();
  }

 private:
  // The record index a new record gets, or kNone where the table keeps what it holds.
  int32_t place();

  int32_t capacity_ = kCapacity;
  int32_t size_ = 0;
  // Since the table became full, or since the last table's worth refused: the records walks
  // took from it, and those it refused.
  int64_t served_ = 0;
  int64_t refused_ = 0;
  PositionIndex index_;
  // The first size_ hold records; the rest is never read, nor touched before it is needed.
  Record records_[kCapacity];
};

}  // namespace d88
