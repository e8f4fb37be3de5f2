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
  foundKey = keyOf(found);
  foundValue = valueOf(found);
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
    ++held_;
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
  ++held_;
  lowest_[slot] = std::min(lowest_[slot], entry);
  finger_ = slot;
}

void OrderedPairs::mergeRun(Entry* run, int32_t count, MergeRoom& room) {
  // Sorted by key a byte at a time from the lowest, each pass keeping the order of the one
  // before, so that pairs of one key stay in the rising order of their values.
  constexpr int kRadixBits = 8;
  constexpr int32_t kBuckets = 1 << kRadixBits;
  Entry* from = run;
  Entry* to = run + count;
  for (int shift = kKeyShift; shift < 2 * kKeyShift; shift += kRadixBits) {
    int32_t starts[kBuckets + 1] = {};
    for (const Entry* at = from; at != from + count; ++at) {
      ++starts[((*at >> shift) & (kBuckets - 1)) + 1];
    }
    // A byte every key shares leaves the order as it is.
    if (*std::max_element(starts, starts + kBuckets + 1) == count) continue;
    for (int32_t b = 0; b < kBuckets; ++b) starts[b + 1] += starts[b];
    for (const Entry* at = from; at != from + count; ++at) {
      to[starts[(*at >> shift) & (kBuckets - 1)]++] = *at;
    }
    std::swap(from, to);
  }

  // Merged with the pairs held, block by block in order.
  Entry* const merged = room.entries;
  Entry* out = merged;
  const Entry* next = from;
  const Entry* const last = from + count;
  for (int32_t slot = 0; slot < blocksInUse_; ++slot) {
    const Entry* first = block(slot);
    const Entry* until =
        slot + 1 < blocksInUse_ ? std::lower_bound(next, last, lowest_[slot + 1]) : last;
    out = std::merge(first, first + filled_[slot], next, until, out);
    next = until;
  }
  out = std::copy(next, last, out);

  // Laid out again in full blocks, the last one holding what is left.
  const auto total = static_cast<int32_t>(out - merged);
  clear();
  for (int32_t at = 0; at < total; at += blockEntries_) {
    const int32_t filled = std::min(blockEntries_, total - at);
    order_[blocksInUse_] = blocksInUse_;
    filled_[blocksInUse_] = filled;
    lowest_[blocksInUse_] = merged[at];
    std::memcpy(block(blocksInUse_), merged + at, static_cast<size_t>(filled) * sizeof(Entry));
    ++blocksInUse_;
  }
  held_ = total;
}

}  // namespace image::engine
