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
  // Where a run of pairs is merged with the pairs held: one room serves several sets, which
  // never merge at once.
  struct MergeRoom {
    uint64_t entries[kCapacity];
  };
  // Adds the pairs (keyOf(i), firstValue + i) for i from 0 to count - 1, none held yet: where
  // they are many beside the pairs held, as a long walk through records of scattered IDs meets
  // them, sorted and merged with those held in room, in a few passes over all of them; else one
  // by one.
  template <typename KeyOf>
  void addRun(int32_t firstValue, int32_t count, KeyOf keyOf, MergeRoom& room) {
    if (count < kLeastRun * blockEntries_ || int64_t{count} * kHeldPerRun < held_) {
      for (int32_t i = 0; i < count; ++i) add(keyOf(i), firstValue + i);
      return;
    }
    Entry* run = runStorage(count);
    for (int32_t i = 0; i < count; ++i) run[i] = entryOf(keyOf(i), firstValue + i);
    mergeRun(run, count, room);
  }
  // Calls visit(key, value) for every pair, in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (int32_t slot = 0; slot < blocksInUse_; ++slot) {
      const Entry* first = block(slot);
      for (const Entry* at = first; at != first + filled_[slot]; ++at) {
        visit(keyOf(*at), valueOf(*at));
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
        *at = entryOf(keyOf(*at), remap(valueOf(*at)));
      }
      lowest_[slot] = first[0];
    }
  }
  // Forgets every pair at once, whatever it held.
  void clear() {
    blocksInUse_ = 0;
    held_ = 0;
    finger_ = 0;
  }

 private:
  // A pair as one number, so that its order is the order of numbers.
  using Entry = uint64_t;
  static constexpr int kKeyShift = 32;
  static constexpr Entry kValueBits = 0xFFFFFFFFu;
  static Entry entryOf(uint32_t key, int32_t value) {
    return (Entry{key} << kKeyShift) | static_cast<uint32_t>(value);
  }
  static uint32_t keyOf(Entry entry) { return static_cast<uint32_t>(entry >> kKeyShift); }
  static int32_t valueOf(Entry entry) { return static_cast<int32_t>(entry & kValueBits); }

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

  // A run is taken in bulk where it holds at least this many blocks' worth of pairs and at least
  // a sixteenth of the pairs held: merging it costs a few moves of each pair held and of the run,
  // where adding its pairs one by one moves half a block for each.
  static constexpr int32_t kLeastRun = 4;
  static constexpr int64_t kHeldPerRun = 16;
  // Room for a run of count entries and as many beside it, in the storage no block uses: every
  // block but the last is at least half full, so the blocks use at most twice the entries held
  // and a block, and the free storage holds at least twice what the caller may still add.
  Entry* runStorage(int32_t count) {
    return entries_ + kEntryStorage - 2 * static_cast<int64_t>(count);
  }
  // Sorts the run (its values rising, keys in any order), merges it with the pairs held into
  // room and lays them all out again in full blocks.
  void mergeRun(Entry* run, int32_t count, MergeRoom& room);

  int32_t blockEntries_ = kBlockEntries;
  int32_t blocksInUse_ = 0;
  int32_t held_ = 0;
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
