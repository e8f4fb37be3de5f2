// A set of pairs (key, value), both 32-bit, kept in order of key and then value in fixed storage:
// the reader's ordered indexes, from a record's file position to its place in the pool of
// chains, and from a sector ID to the places of the records holding it. It is ordered, not
// hashed, so that no choice of keys the image makes can make a lookup cost more than two binary
// searches: one over the blocks, one inside a block.
#pragma once

#include <algorithm>
#include <cstdint>

namespace image::engine {

class OrderedPairs {
 public:
  // Entries of one block. Tests shrink it, down to kLeastBlockEntries, so that a few records
  // split blocks.
  static constexpr int32_t kBlockEntries = 256;
  static constexpr int32_t kLeastBlockEntries = 4;
  // Pairs held at most between two clears: as many as the pool of chains holds records.
  static constexpr int32_t kCapacity = 5 << 17;

  OrderedPairs() = default;
  OrderedPairs(const OrderedPairs&) = delete;
  OrderedPairs& operator=(const OrderedPairs&) = delete;

  // Fills blocks with at most `entries` entries (clamped to what the storage allows); empties it.
  void limitBlocks(int32_t entries);

  // The first pair not below (key, value), in key and value; false when every pair held lies
  // below it. Values are never negative.
  bool lowerBound(uint32_t key, int32_t value, uint32_t& foundKey, int32_t& foundValue) const;
  // Adds a pair not yet held, with a value of at least 0. The caller adds at most kCapacity
  // pairs between two clears.
  void add(uint32_t key, int32_t value);
  // Calls visit(key, value) for every pair, in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (int32_t slot = 0; slot < blocksInUse_; ++slot) {
      const Entry* first = block(slot);
      for (const Entry* at = first; at != first + filled_[slot]; ++at) {
        visit(static_cast<uint32_t>(*at >> 32), static_cast<int32_t>(*at & 0xFFFFFFFFu));
      }
    }
  }
  // Gives every pair the value remap(value), a value of at least 0, in place: for pairs whose
  // keys differ, whose order the values never decide.
  template <typename Remap>
  void remapValues(Remap remap) {
    for (int32_t slot = 0; slot < blocksInUse_; ++slot) {
      Entry* first = block(slot);
      for (Entry* at = first; at != first + filled_[slot]; ++at) {
        *at = entryOf(static_cast<uint32_t>(*at >> 32),
                      remap(static_cast<int32_t>(*at & 0xFFFFFFFFu)));
      }
      lowest_[slot] = first[0];
    }
  }
  // Forgets every pair at once, whatever it held.
  void clear() {
    blocksInUse_ = 0;
    finger_ = 0;
  }

 private:
  // A pair as one number, so that its order is the order of numbers.
  using Entry = uint64_t;
  static Entry entryOf(uint32_t key, int32_t value) {
    return (uint64_t{key} << 32) | static_cast<uint32_t>(value);
  }

  // Every block but the last holds at least half a block, so that kCapacity pairs never need
  // more than this many blocks, even of the smallest size.
  static constexpr int32_t kMaxBlocks = 2 * kCapacity / kLeastBlockEntries + 2;
  static constexpr int32_t kEntryStorage = 2 * kCapacity + 2 * kBlockEntries;

  // The slot in the order of blocks whose lowest entry is the greatest one not above entry; -1
  // when entry lies below every block.
  int32_t slotFor(Entry entry) const;
  Entry* block(int32_t slot) {
    return entries_ + static_cast<int64_t>(order_[slot]) * blockEntries_;
  }
  const Entry* block(int32_t slot) const {
    return entries_ + static_cast<int64_t>(order_[slot]) * blockEntries_;
  }
  // Puts a new, empty block at slot in the order; the blocks from slot on move one up.
  void openBlockAt(int32_t slot);
  // Moves the upper half of the full block at slot into a new block right after it.
  void split(int32_t slot);

  int32_t blockEntries_ = kBlockEntries;
  int32_t blocksInUse_ = 0;
  mutable int32_t finger_ = 0;  // the slot of the block last used, asked first
  // In order, for each block in use: which block of storage it is, its lowest entry and how many
  // entries it holds. Only the first blocksInUse_ have meaning; the storage behind them is never
  // read before it is written, so none of it is touched before it is needed.
  int32_t order_[kMaxBlocks];
  Entry lowest_[kMaxBlocks];
  int32_t filled_[kMaxBlocks];
  Entry entries_[kEntryStorage];  // block b holds entries b * blockEntries_ and on, sorted
};

}  // namespace image::engine
