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
  // The first slot whose lowest position lies above position, less one.
  const int32_t* above = std::upper_bound(lowest_, lowest_ + blocksInUse_, position,
                                          [](int64_t p, int32_t low) { return p < low; });
  return static_cast<int32_t>(above - lowest_) - 1;
}

int32_t PositionIndex::find(int64_t position) const {
  // A walk that goes on past every record decoded asks for positions above them all.
  if (blocksInUse_ == 0 || position > highest_) return kNone;
  const int32_t slot = slotFor(position);
  if (slot < 0) return kNone;
  const Entry* first = block(slot);
  const Entry* last = first + filled_[slot];
  const Entry* at = std::lower_bound(first, last, position,
                                     [](const Entry& e, int64_t p) { return e.position < p; });
  return at != last && at->position == position ? at->index : kNone;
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
  if (blocksInUse_ == 0 || position > highest_) {
    // Positions that grow, as a walk meets them, go to the end of the last block, and fill
    // block after block without ever splitting one.
    const int32_t last = blocksInUse_ - 1;
    if (last < 0 || filled_[last] == blockEntries_) {
      openBlockAt(last + 1);
      lowest_[last + 1] = position;
    }
    const int32_t slot = blocksInUse_ - 1;
    block(slot)[filled_[slot]++] = Entry{position, index};
    highest_ = position;
    return;
  }
  int32_t slot = std::max(slotFor(position), 0);
  if (filled_[slot] == blockEntries_) {
    split(slot);
    if (position >= lowest_[slot + 1]) ++slot;
  }
  Entry* first = block(slot);
  Entry* at = std::lower_bound(first, first + filled_[slot], position,
                               [](const Entry& e, int32_t p) { return e.position < p; });
  std::memmove(at + 1, at, static_cast<size_t>(first + filled_[slot] - at) * sizeof(Entry));
  *at = Entry{position, index};
  ++filled_[slot];
  lowest_[slot] = std::min(lowest_[slot], position);
}

}  // namespace d88
