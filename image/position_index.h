// Where the decoded sector records lie in the file: an ordered index from the file position of a
// record's header to the record's place in the record table. It is ordered, not hashed, so that
// no choice of positions can make a lookup cost more than two binary searches: one over the
// blocks, one inside a block.
#pragma once

#include <algorithm>
#include <cstdint>

namespace d88 {

class PositionIndex {
 public:
  static constexpr int32_t kNone = -1;
  // Entries of one block. Tests shrink it, down to kLeastBlockEntries, so that a few records
  // split blocks.
  static constexpr int32_t kBlockEntries = 256;
  static constexpr int32_t kLeastBlockEntries = 4;
  // Positions the index holds at most: as many as the record table, five chains of 65,536.
  // With the table's records, its storage stays within 10.5 MiB even where every block is only
  // half full.
  static constexpr int32_t kCapacity = 5 << 16;

  PositionIndex() = default;
  PositionIndex(const PositionIndex&) = delete;
  PositionIndex& operator=(const PositionIndex&) = delete;

  // Fills blocks with at most `entries` entries (clamped to what the storage allows); empties it.
  void limitBlocks(int32_t entries);

  // Stands for a position above every one: none is held there.
  static constexpr int64_t kNoPosition = INT64_MAX;

  // The record index noted for position; kNone when there is none, and then, where above is
  // given, the lowest position held above it (kNoPosition when none is).
  int32_t find(int64_t position, int64_t* above = nullptr) const;
  // Notes index for a position not yet in the index. The caller adds at most kCapacity
  // positions between two clears.
  void add(int32_t position, int32_t index);
  // Forgets every position at once, whatever the index held.
  void clear() {
    blocksInUse_ = 0;
    finger_ = 0;
  }

 private:
  struct Entry {
    int32_t position;
    int32_t index;
  };

  // Every block but the last holds at least half a block, so that kCapacity positions never
  // need more than this many blocks, even of the smallest size.
  static constexpr int32_t kMaxBlocks = 2 * kCapacity / kLeastBlockEntries + 2;
  static constexpr int32_t kEntryStorage = 2 * kCapacity + 2 * kBlockEntries;

  // The slot in the order of blocks whose lowest position is the greatest one not above
  // position; -1 when position lies below every block.
  int32_t slotFor(int64_t position) const;
  Entry* block(int32_t slot) { return entries_ + static_cast<int64_t>(order_[slot]) * blockEntries_; }
  const Entry* block(int32_t slot) const {
    return entries_ + static_cast<int64_t>(order_[slot]) * blockEntries_;
  }
  // The first entry in first to last whose position is not below position.
  template <typename SortedEntry>
  static SortedEntry* lowerBound(SortedEntry* first, SortedEntry* last, int64_t position) {
    return std::lower_bound(first, last, position,
                            [](const Entry& e, int64_t p) { return e.position < p; });
  }
  // Puts a new, empty block at slot in the order; the blocks from slot on move one up.
  void openBlockAt(int32_t slot);
  // Moves the upper half of the full block at slot into a new block right after it.
  void split(int32_t slot);

  int32_t blockEntries_ = kBlockEntries;
  int32_t blocksInUse_ = 0;
  mutable int32_t finger_ = 0;  // the slot of the block last used, asked first
  // In position order, for each block in use: which block of storage it is, its lowest position
  // and how many entries it holds. Only the first blocksInUse_ have meaning; the storage behind
  // them is never read before it is written, so none of it is touched before it is needed.
  int32_t order_[kMaxBlocks];
  int32_t lowest_[kMaxBlocks];
  int32_t filled_[kMaxBlocks];
  Entry entries_[kEntryStorage];  // block b holds entries b * blockEntries_ and on, sorted
};

}  // namespace d88
