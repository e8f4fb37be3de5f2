// The reader's table of decoded records and its ordered index of positions: every record is
// found at its position whatever the order the positions come in, never a record of another
// position, and a full or cleared table starts over at once.
#include "record_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "position_index.h"

namespace {

using d88::PositionIndex;
using d88::RecordTable;

d88::D88SectorHeader header(uint8_t R, int32_t dataSize) {
  d88::D88SectorHeader h;
  h.id.C = 1;
  h.id.R = R;
  h.id.N = 1;
  h.sectorCount = 16;
  h.dataSize = dataSize;
  return h;
}

// Positions in the orders that matter: rising as a walk meets them, falling, and shuffled.
std::vector<int32_t> positions(int order, int32_t count) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < count; ++k) out.push_back(1000 + 272 * k);
  if (order == 1) std::reverse(out.begin(), out.end());
  if (order == 2) std::shuffle(out.begin(), out.end(), std::mt19937(7));
  return out;
}

TEST(PositionIndex, FindsEveryPositionAddedInAnyOrderAndNoOther) {
  for (const int32_t blockEntries : {PositionIndex::kLeastBlockEntries, 6, 128}) {
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(testing::Message() << "blocks of " << blockEntries << ", order " << order);
      auto index = std::make_unique<PositionIndex>();
      index->limitBlocks(blockEntries);
      std::map<int32_t, int32_t> expected;
      const std::vector<int32_t> added = positions(order, 3000);
      for (size_t k = 0; k < added.size(); ++k) {
        index->add(added[k], static_cast<int32_t>(k));
        expected[added[k]] = static_cast<int32_t>(k);
      }
      for (const auto& [position, k] : expected) {
        ASSERT_EQ(index->find(position), k) << position;
        ASSERT_EQ(index->find(position + 1), PositionIndex::kNone) << position;
        ASSERT_EQ(index->find(position - 1), PositionIndex::kNone) << position;
      }
      EXPECT_EQ(index->find(0), PositionIndex::kNone);
      EXPECT_EQ(index->find(int64_t{1} << 40), PositionIndex::kNone);
      index->clear();
      EXPECT_EQ(index->find(added[0]), PositionIndex::kNone);
    }
  }
}

TEST(PositionIndex, PositionsFallingIntoTheGapAfterAFullBlockStayWithinItsStorage) {
  // A full block, a position far above it, then positions that fall one below the other into
  // the gap between them, as walks do that each start a little before the walk before: each
  // must find room in blocks at least half full, not in a block of its own.
  auto index = std::make_unique<PositionIndex>();
  int32_t k = 0;
  for (; k < PositionIndex::kBlockEntries; ++k) index->add(16 * k, k);
  const int32_t far = 1 << 30;
  index->add(far, k++);
  std::vector<int32_t> falling;
  for (int32_t n = 0; n < 20000; ++n) falling.push_back(far - 16 * (n + 1));
  for (const int32_t position : falling) index->add(position, k++);
  EXPECT_EQ(index->find(0), 0);
  EXPECT_EQ(index->find(far), PositionIndex::kBlockEntries);
  for (size_t n = 0; n < falling.size(); ++n) {
    ASSERT_EQ(index->find(falling[n]), PositionIndex::kBlockEntries + 1 + static_cast<int32_t>(n))
        << n;
  }
}

TEST(RecordTable, FindsRecordsByPositionAndKnowsWhereItsHintsStillHold) {
  auto table = std::make_unique<RecordTable>();
  for (int32_t k = 0; k < 16; ++k) table->add(1000 + 272 * k, header(static_cast<uint8_t>(k), 256));
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t index = table->find(1000 + 272 * k);
    ASSERT_NE(index, RecordTable::kNone);
    EXPECT_TRUE(table->holds(index, 1000 + 272 * k));
    EXPECT_EQ(RecordTable::recordNumber((*table)[index].id), static_cast<uint32_t>(k));
    EXPECT_EQ((*table)[index].next(), 1000 + 272 * (k + 1));
  }
  EXPECT_EQ(table->find(1001), RecordTable::kNone);
  EXPECT_FALSE(table->holds(0, 1001));
  EXPECT_FALSE(table->holds(16, 1000 + 272 * 16));
  EXPECT_FALSE(table->holds(-1, 1000));
}

// A table of 12 records, full, then offered records at positions after its own.
std::unique_ptr<RecordTable> fullTable() {
  auto table = std::make_unique<RecordTable>();
  table->limit(12, PositionIndex::kLeastBlockEntries);
  for (int32_t k = 0; k < 12; ++k) table->add(272 * k, header(static_cast<uint8_t>(k), 256));
  return table;
}

TEST(RecordTable, AFullTableKeepsWhatItHoldsWhileWalksTakeFromIt) {
  auto table = fullTable();
  // Walks take a quarter as many records from it as it refuses: it never starts over.
  for (int32_t k = 12; k < 12 * 10; ++k) {
    if (k % 4 == 0) table->served(1);
    ASSERT_EQ(table->add(272 * k, header(1, 256)), RecordTable::kNone) << k;
  }
  for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(table->find(272 * k), k) << k;
}

TEST(RecordTable, AFullTableThatServesLittleStartsOverAfterATablesWorthRefused) {
  auto table = fullTable();
  table->served(2);  // fewer than a quarter of the 12 refusals to come
  for (int32_t k = 12; k < 23; ++k) EXPECT_EQ(table->add(272 * k, header(1, 256)), RecordTable::kNone);
  // The twelfth refusal: it starts over and holds the new record alone.
  EXPECT_EQ(table->add(272 * 23, header(9, 256)), 0);
  EXPECT_EQ(table->find(272 * 23), 0);
  EXPECT_EQ(RecordTable::recordNumber((*table)[0].id), 9u);
  for (int32_t k = 0; k < 12; ++k) {
    EXPECT_EQ(table->find(272 * k), RecordTable::kNone) << k;
    EXPECT_FALSE(table->holds(k, 272 * k)) << k;
  }
  table->clear();
  EXPECT_EQ(table->find(272 * 23), RecordTable::kNone);
  EXPECT_FALSE(table->holds(0, 272 * 23));
}

}  // namespace
