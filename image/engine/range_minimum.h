// Values set one place at a time, in rising order of places, in a tree of minimums in fixed
// storage that answers in one climb and one descent: the first place in a range whose value is
// at most a given threshold. The pool of chains keeps a record's sector count less its place here,
// so that the record at which a walk's count ends it is found without taking the records before it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ordered_pairs.h"

namespace image::engine {

class RangeMinimum {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kLeaves = 1 << 20;  // places 0 to kLeaves - 1
  static_assert(kLeaves >= OrderedPairs::kCapacity);

  RangeMinimum() = default;
  RangeMinimum(const RangeMinimum&) = delete;
  RangeMinimum& operator=(const RangeMinimum&) = delete;

  // Sets the value at place, and the minimums above it. Places are set in rising order from 0,
  // or from 0 again after the caller began counting anew.
  void set(int32_t place, int32_t value) {
    int32_t node = place + kLeaves;
    tree_[node] = value;
    // A right child completes its parent's places: its left sibling was set before it. A left
    // child leaves its parent waiting for its sibling.
    while (node > 1 && (node & 1) != 0) {
      node /= 2;
      tree_[node] = std::min(tree_[2 * node], tree_[2 * node + 1]);
    }
  }

  // The first place in from to to - 1 whose value is at most threshold; kNone when there is none.
  // Only the places below `to` are read, through the subtrees that lie wholly among them: places
  // from `to` on may hold anything, also nothing ever set.
  int32_t firstAtMost(int32_t from, int32_t to, int32_t threshold) const {
    // The subtrees that make up from to to - 1: those on the left in rising order as met, those
    // on the right kept to be asked after them, in falling order.
    int32_t right[kLevels];
    int32_t rightCount = 0;
    for (int32_t l = from + kLeaves, r = to + kLeaves; l < r; l /= 2, r /= 2) {
      if (l & 1) {
        if (tree_[l] <= threshold) return firstIn(l, threshold);
        ++l;
      }
      if (r & 1) right[rightCount++] = --r;
    }
    while (rightCount > 0) {
      const int32_t node = right[--rightCount];
      if (tree_[node] <= threshold) return firstIn(node, threshold);
    }
    return kNone;
  }

  // The least value of the places from to to - 1; INT32_MAX for none. The same places are read.
  int32_t minimum(int32_t from, int32_t to) const {
    int32_t least = INT32_MAX;
    for (int32_t l = from + kLeaves, r = to + kLeaves; l < r; l /= 2, r /= 2) {
      if (l & 1) least = std::min(least, tree_[l++]);
      if (r & 1) least = std::min(least, tree_[--r]);
    }
    return least;
  }

 private:
  static constexpr int32_t kLevels = 21;
  // The first place under node, which holds a value at most threshold, that does.
  int32_t firstIn(int32_t node, int32_t threshold) const {
    while (node < kLeaves) {
      node *= 2;
      if (tree_[node] > threshold) ++node;
    }
    return node - kLeaves;
  }

  // Node 1 is the root; node n has children 2n and 2n + 1; the leaves are nodes kLeaves and on.
  // Places are set in rising order from 0 on, so a node holds the minimum of its places once the
  // last of them is set, and is read only then: nothing is read that was not set since the
  // caller began counting, and nothing needs clearing.
  int32_t tree_[2 * kLeaves];
};

}  // namespace image::engine
