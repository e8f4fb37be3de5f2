// The reader's ordered indexes and its tree of minimums, against plain searches over the same
// values: every pair is found whatever the order the pairs come in, the first pair at or above
// any pair sought is the one a sorted list gives, and the first place at or below a threshold is
// the one a scan gives, also over values left from before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ordered_pairs.h"
#include "range_minimum.h"

namespace {

using image::engine::OrderedPairs;
using image::engine::RangeMinimum;

// Keys in the orders that matter: rising as a walk meets positions, falling, and shuffled; with
// repeats of a key under other values, as sector IDs repeat.
std::vector<std::pair<uint32_t, int32_t>> pairs(int order, int32_t count) {
  std::vector<std::pair<uint32_t, int32_t>> out;
  for (int32_t k = 0; k < count; ++k) out.emplace_back(1000 + 272 * (k / 3), k);
  if (order == 1) std::reverse(out.begin(), out.end());
  if (order == 2) std::shuffle(out.begin(), out.end(), std::mt19937(7));
  return out;
}

// Asks the index for the first pair at or above pairs of keys drawn by drawKey and values below
// `values`, and holds each answer to the sorted set's.
template <typename DrawKey>
void expectLowerBoundsOf(const std::set<std::pair<uint32_t, int32_t>>& expected,
                         const OrderedPairs& index, DrawKey drawKey, int32_t values) {
  std::mt19937 random(values);
  for (int n = 0; n < 20000; ++n) {
    const uint32_t key = drawKey(random);
    const int32_t value = static_cast<int32_t>(random() % static_cast<uint32_t>(values));
    const auto want = expected.lower_bound({key, value});
    uint32_t gotKey = 0;
    int32_t gotValue = 0;
    const bool got = index.lowerBound(key, value, gotKey, gotValue);
    ASSERT_EQ(got, want != expected.end()) << key << " " << value;
    if (got) {
      ASSERT_EQ(gotKey, want->first) << key << " " << value;
      ASSERT_EQ(gotValue, want->second) << key << " " << value;
    }
  }
}

TEST(OrderedPairs, TheFirstPairAtOrAboveAnyPairSoughtIsTheOneASortedListGives) {
  for (const int32_t blockEntries : {OrderedPairs::kLeastBlockEntries, 6, 128}) {
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(testing::Message() << "blocks of " << blockEntries << ", order " << order);
      auto index = std::make_unique<OrderedPairs>();
      index->limitBlocks(blockEntries);
      std::set<std::pair<uint32_t, int32_t>> expected;
      for (const auto& [key, value] : pairs(order, 3000)) {
        index->add(key, value);
        expected.insert({key, value});
      }
      expectLowerBoundsOf(
          expected, *index,
          [](std::mt19937& random) { return 900 + random() % (272 * 1000 + 200); }, 3100);
      index->clear();
      uint32_t key = 0;
      int32_t value = 0;
      EXPECT_FALSE(index->lowerBound(0, 0, key, value));
    }
  }
}

TEST(OrderedPairs, PairsTakenInRunsAreHeldInOrderWithThoseAddedOneByOne) {
  // Runs of every size beside what is held, so that some merge in bulk and some go one by one;
  // keys repeat within a run and across runs, and some runs hold one key only, which sorting
  // leaves as it is.
  for (const int32_t blockEntries : {OrderedPairs::kLeastBlockEntries, 6, 128}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << blockEntries);
    auto index = std::make_unique<OrderedPairs>();
    auto room = std::make_unique<OrderedPairs::MergeRoom>();
    index->limitBlocks(blockEntries);
    std::set<std::pair<uint32_t, int32_t>> expected;
    std::mt19937 random(blockEntries);
    int32_t value = 0;
    for (const int32_t count : {3, 40, 1, 600, 2, 2500, 7, 9000, 30, 5000}) {
      std::vector<uint32_t> keys(static_cast<size_t>(count));
      for (auto& key : keys) {
        key = count == 600 ? 0x01020304u : static_cast<uint32_t>(random() % 5000) << 19;
      }
      index->addRun(
          value, count, [&keys](int32_t i) { return keys[static_cast<size_t>(i)]; }, *room);
      for (int32_t i = 0; i < count; ++i)
        expected.insert({keys[static_cast<size_t>(i)], value + i});
      value += count;
      const auto single = static_cast<uint32_t>(random() % 5000) << 19;
      index->add(single, value);
      expected.insert({single, value++});
    }
    // Keys held and keys between them, each under values held and not.
    expectLowerBoundsOf(
        expected, *index,
        [](std::mt19937& random) {
          return (static_cast<uint32_t>(random() % 5001) << 19) + random() % 2 * 0x01020304u;
        },
        value + 10);
  }
}

TEST(OrderedPairs, KeysFallingIntoTheGapAfterAFullBlockStayWithinItsStorage) {
  // A full block, a key far above it, then keys that fall one below the other into the gap
  // between them, as walks do that each start a little before the walk before: each must find
  // room in blocks at least half full, not in a block of its own.
  auto index = std::make_unique<OrderedPairs>();
  int32_t k = 0;
  for (; k < OrderedPairs::kBlockEntries; ++k) index->add(16 * static_cast<uint32_t>(k), k);
  const uint32_t far = 1u << 30;
  index->add(far, k++);
  for (int32_t n = 0; n < 20000; ++n) index->add(far - 16 * static_cast<uint32_t>(n + 1), k++);
  uint32_t key = 0;
  int32_t value = 0;
  ASSERT_TRUE(index->lowerBound(far, 0, key, value));
  EXPECT_EQ(value, OrderedPairs::kBlockEntries);
  for (int32_t n = 0; n < 20000; ++n) {
    ASSERT_TRUE(index->lowerBound(far - 16 * static_cast<uint32_t>(n + 1), 0, key, value));
    ASSERT_EQ(value, OrderedPairs::kBlockEntries + 1 + n) << n;
  }
}

TEST(RangeMinimum, TheFirstPlaceAtOrBelowAThresholdIsTheOneAScanFinds) {
  auto tree = std::make_unique<RangeMinimum>();
  std::mt19937 random(3);
  // Values left from a longer use before, as after a pool starts over: places beyond those set
  // since hold anything, and never make an answer.
  for (int32_t place = 0; place < 5000; ++place) tree->set(place, -100000);
  std::vector<int32_t> values;
  for (int32_t place = 0; place < 3000; ++place) {
    values.push_back(static_cast<int32_t>(random() % 2000) - 1000 - place / 4);
    tree->set(place, values.back());
  }
  for (int n = 0; n < 20000; ++n) {
    const int32_t from = static_cast<int32_t>(random() % 3000);
    const int32_t to = from + static_cast<int32_t>(random() % (3001 - from));
    const int32_t threshold = static_cast<int32_t>(random() % 2400) - 1600;
    int32_t want = RangeMinimum::kNone;
    for (int32_t place = from; place < to && want == RangeMinimum::kNone; ++place) {
      if (values[place] <= threshold) want = place;
    }
    ASSERT_EQ(tree->firstAtMost(from, to, threshold), want) << from << " " << to << " " << threshold;
  }
  // An empty range, and the whole tree set.
  EXPECT_EQ(tree->firstAtMost(10, 10, INT32_MAX), RangeMinimum::kNone);
  for (int32_t place = 0; place < RangeMinimum::kLeaves; ++place) tree->set(place, 8);
  tree->set(RangeMinimum::kLeaves - 1, 7);  // anew, at the last place
  EXPECT_EQ(tree->firstAtMost(0, RangeMinimum::kLeaves, 7), RangeMinimum::kLeaves - 1);
  EXPECT_EQ(tree->firstAtMost(0, RangeMinimum::kLeaves, 6), RangeMinimum::kNone);
}

}  // namespace
