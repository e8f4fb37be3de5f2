#include "ordered_pairs.h"

#include <algorithm>
#include <cstring>

namespace image::engine {

void OrderedPairs::limitBlocks(int32_t entries) {
  // An even size, so that a full block splits into two halves of equal size.
  blockEntries_ = std::clamp(entries, kLeastBlockEntries, kBlockEntries) & ~int32_t{1};
  clear();
}

int32_t OrderedPairs::slotFor(Entry entry) const {
  // Lookups and additions often come in rising order, so the block last used is asked first.
  const int32_t last = finger_;
  if (last < blocksInUse_ && lowest_[last] <= entry &&
      (last + 1 == blocksInUse_ || entry < lowest_[last + 1])) {
    return last;
  }
  // The first slot whose lowest entry lies above entry, less one.
  const Entry* above = std::upper_bound(lowest_, lowest_ + blocksInUse_, entry);
  return static_cast<int32_t>(above - lowest_) - 1;
}

bool OrderedPairs::lowerBound(uint32_t key, int32_t value, uint32_t& foundKey,
                              int32_t& foundValue) const {
  if (blocksInUse_ == 0) return false;
  const Entry sought = entryOf(key, value);
  const int32_t slot = std::max(slotFor(sought), 0);
  finger_ = slot;
  const Entry* first = block(slot);
  const Entry* last = first + filled_[slot];
  const Entry* at = std::lower_bound(first, last, sought);
  Entry found = 0;
  if (at != last) {
    found = *at;
  } else if (slot + 1 < blocksInUse_) {
    found = lowest_[slot + 1];
  } else {
    return false;
  }
  foundKey = static_cast<uint32_t>(found >> 32);
  foundValue = static_cast<int32_t>(found & 0xFFFFFFFFu);
  return true;
}

void OrderedPairs::openBlockAt(int32_t slot) {
  const auto moved = static_cast<size_t>(blocksInUse_ - slot);
  std::memmove(order_ + slot + 1, order_ + slot, moved * sizeof order_[0]);
  std::memmove(lowest_ + slot + 1, lowest_ + slot, moved * sizeof lowest_[0]);
  std::memmove(filled_ + slot + 1, filled_ + slot, moved * sizeof filled_[0]);
  // Blocks are never given back before a clear, so the next block of storage is free.
  order_[slot] = blocksInUse_++;
  filled_[slot] = 0;
}

void OrderedPairs::split(int32_t slot) {
  openBlockAt(slot + 1);
  const int32_t half = blockEntries_ / 2;
  std::memcpy(block(slot + 1), block(slot) + half, static_cast<size_t>(half) * sizeof(Entry));
  filled_[slot] = half;
  filled_[slot + 1] = half;
  lowest_[slot + 1] = block(slot + 1)[0];
}

void OrderedPairs::add(uint32_t key, int32_t value) {
  const Entry entry = entryOf(key, value);
  const int32_t last = blocksInUse_ - 1;
  if (last < 0 || entry > block(last)[filled_[last] - 1]) {
    // Above every entry held, as the positions of a walk past all others come: appended to the
    // last block, and where it is full, to a new last block. Entries that rise thus fill block
    // after block without splitting one. Only the last block may hold fewer than half.
    if (last < 0 || filled_[last] == blockEntries_) {
      openBlockAt(last + 1);
      lowest_[last + 1] = entry;
    }
    block(blocksInUse_ - 1)[filled_[blocksInUse_ - 1]++] = entry;
    finger_ = blocksInUse_ - 1;
    return;
  }
  // Anywhere else a full block splits into two halves, so that every block but the last stays
  // at least half full, whatever the order the entries come in.
  int32_t slot = std::max(slotFor(entry), 0);
  if (filled_[slot] == blockEntries_) {
    split(slot);
    if (entry >= lowest_[slot + 1]) ++slot;
  }
  Entry* first = block(slot);
  Entry* at = std::lower_bound(first, first + filled_[slot], entry);
  std::memmove(at + 1, at, static_cast<size_t>(first + filled_[slot] - at) * sizeof(Entry));
  *at = entry;
  ++filled_[slot];
  lowest_[slot] = std::min(lowest_[slot], entry);
  finger_ = slot;
}

}  // namespace image::engine
