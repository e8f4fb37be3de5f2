// Values set one place at a time in a tree of minimums, in fixed storage, that answers in one
// climb and one descent: the first place from a given one on whose value is at most a given
// threshold. The pool of chains keeps a record's sector count less its place here, so that the
// record at which a walk's count ends it is found without taking the records before it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ordered_pairs.h"

namespace d88 {

class RangeMinimum {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kLeaves = 1 << 18;  // places 0 to kLeaves - 1
  static_assert(kLeaves >= OrderedPairs::kCapacity);

  RangeMinimum() = default;
  RangeMinimum(const RangeMinimum&) = delete;
  RangeMinimum& operator=(const RangeMinimum&) = delete;

  // Sets the value at place, and the minimums above it.
  void set(int32_t place, int32_t value) {
    int32_t node = place + kLeaves;
    tree_[node] = value;
    for (node /= 2; node > 0; node /= 2) tree_[node] = std::min(tree_[2 * node], tree_[2 * node + 1]);
  }

  // The first place in from to to - 1 whose value is at most threshold; kNone when there is none.
  // Places from `to` on may hold anything, also values left from before: only places set since
  // the caller began counting lie below `to`, and the answer never lies beyond them.
  int32_t firstAtMost(int32_t from, int32_t to, int32_t threshold) const {
    if (from >= to) return kNone;
    int32_t node = from + kLeaves;
    // Up and to the right, to the first subtree at or after from that holds such a value.
    while (tree_[node] > threshold) {
      while (node & 1) node /= 2;  // a right child: its parent's subtree ends where it does
      if (node == 0) return kNone;
      ++node;
    }
    // Down to its first such place.
    while (node < kLeaves) {
      node *= 2;
      if (tree_[node] > threshold) ++node;
    }
    const int32_t place = node - kLeaves;
    return place < to ? place : kNone;
  }

 private:
  // Node 1 is the root; node n has children 2n and 2n + 1; the leaves are nodes kLeaves and on.
  // Every node holds the minimum of its children, also where both hold values left from before.
  int32_t tree_[2 * kLeaves] = {};
};

}  // namespace d88
