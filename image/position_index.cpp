#include "position_index.h"

#include <algorithm>
#include <cstring>

namespace d88 {

void PositionIndex::limitBlocks(int32_t entries) {
  // An even size, so that a full block splits into two halves of equal size.
  blockEntries_ = std::clamp(entries, kLeastBlockEntries, kBlockEntries) & ~int32_t{1};
  clear();
}

int32_t PositionIndex::slotFor(int64_t position) const {
  // Walks ask for positions that rise, so the block last used is asked first.
  const int32_t last = finger_;
  if (last < blocksInUse_ && lowest_[last] <= position &&
      (last + 1 == blocksInUse_ || position < lowest_[last + 1])) {
    return last;
  }
  // The first slot whose lowest position lies above position, less one.
  const int32_t* above = std::upper_bound(lowest_, lowest_ + blocksInUse_, position,
                                          [](int64_t p, int32_t low) { return p < low; });
  return static_cast<int32_t>(above - lowest_) - 1;
}

int32_t PositionIndex::find(int64_t position, int64_t* above) const {
  const int32_t slot = slotFor(position);
  // Where none is found, the lowest position held above it; past every one, none.
  int64_t next = kNoPosition;
  int32_t found = kNone;
  if (slot < 0) {
    if (blocksInUse_ > 0) next = lowest_[0];
  } else {
    finger_ = slot;
    const Entry* first = block(slot);
    const Entry* last = first + filled_[slot];
    const Entry* at = position > last[-1].position ? last : lowerBound(first, last, position);
    if (at != last && at->position == position) {
      found = at->index;
    } else if (at != last) {
      next = at->position;
    } else if (slot + 1 < blocksInUse_) {
      next = lowest_[slot + 1];
    }
  }
  if (above != nullptr && found == kNone) *above = next;
  return found;
}

void PositionIndex::openBlockAt(int32_t slot) {
  const auto moved = static_cast<size_t>(blocksInUse_ - slot);
  std::memmove(order_ + slot + 1, order_ + slot, moved * sizeof order_[0]);
  std::memmove(lowest_ + slot + 1, lowest_ + slot, moved * sizeof lowest_[0]);
  std::memmove(filled_ + slot + 1, filled_ + slot, moved * sizeof filled_[0]);
  // Blocks are never given back before a clear, so the next block of storage is free.
  order_[slot] = blocksInUse_++;
  filled_[slot] = 0;
}

void PositionIndex::split(int32_t slot) {
  openBlockAt(slot + 1);
  const int32_t half = blockEntries_ / 2;
  std::memcpy(block(slot + 1), block(slot) + half, static_cast<size_t>(half) * sizeof(Entry));
  filled_[slot] = half;
  filled_[slot + 1] = half;
  lowest_[slot + 1] = block(slot + 1)[0].position;
}

void PositionIndex::add(int32_t position, int32_t index) {
  const int32_t last = blocksInUse_ - 1;
  if (last < 0 || position > block(last)[filled_[last] - 1].position) {
    // Above every position held, as the records of a walk past all others come: appended to
    // the last block, and where it is full, to a new last block. Positions that rise thus fill
    // block after block without splitting one. Only the last block may hold fewer than half.
    if (last < 0 || filled_[last] == blockEntries_) {
      openBlockAt(last + 1);
      lowest_[last + 1] = position;
    }
    block(blocksInUse_ - 1)[filled_[blocksInUse_ - 1]++] = Entry{position, index};
    finger_ = blocksInUse_ - 1;
    return;
  }
  // Anywhere else a full block splits into two halves, so that every block but the last stays
  // at least half full, whatever the order the positions come in.
  int32_t slot = std::max(slotFor(position), 0);
  if (filled_[slot] == blockEntries_) {
    split(slot);
    if (position >= lowest_[slot + 1]) ++slot;
  }
  Entry* first = block(slot);
  Entry* at = lowerBound(first, first + filled_[slot], position);
  std::memmove(at + 1, at, static_cast<size_t>(first + filled_[slot] - at) * sizeof(Entry));
  *at = Entry{position, index};
  ++filled_[slot];
  lowest_[slot] = std::min(lowest_[slot], position);
  finger_ = slot;
}

}  // namespace d88
