// The reader's table of decoded records: found by position, in walk order, and starting over
// when full or cleared, without ever answering with a record of another position.
#include "record_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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

// Adds count records of a chain from position start on: 16 header bytes and 256 data bytes each.
int64_t addChain(RecordTable& table, int64_t start, int32_t count) {
  int64_t at = start;
  for (int32_t k = 0; k < count; ++k) {
    table.add(at, header(static_cast<uint8_t>(k), 256));
    at += 16 + 256;
  }
  return at;
}

TEST(RecordTable, FindsRecordsByPositionAndFollowsTheirChain) {
  auto table = std::make_unique<RecordTable>();
  addChain(*table, 1000, 16);
  const int32_t first = table->find(1000);
  ASSERT_NE(first, RecordTable::kNone);
  int32_t index = first;
  for (int32_t k = 1; k < 16; ++k) {
    ASSERT_TRUE(table->nextInTable(index));
    index = table->following(index);
    EXPECT_EQ((*table)[index].position, 1000 + 272 * k);
    EXPECT_EQ(RecordTable::recordNumber((*table)[index].id), static_cast<uint32_t>(k));
  }
  EXPECT_FALSE(table->nextInTable(index));
  EXPECT_EQ(table->following(index), RecordTable::kNone);
  EXPECT_EQ(table->find(1001), RecordTable::kNone);
}

TEST(RecordTable, StartsOverWhenClearedOrFull) {
  auto table = std::make_unique<RecordTable>();
  for (const int32_t count : {10, 70000}) {  // cleared one by one, and all at once
    addChain(*table, 0, count);
    table->clear();
    EXPECT_EQ(table->find(0), RecordTable::kNone) << count;
    EXPECT_EQ(table->find(272), RecordTable::kNone) << count;
    table->add(272, header(9, 0));
    EXPECT_EQ(table->find(0), RecordTable::kNone) << count;
    ASSERT_NE(table->find(272), RecordTable::kNone) << count;
    EXPECT_EQ(RecordTable::recordNumber((*table)[table->find(272)].id), 9u) << count;
    table->clear();
  }
  // More records than it holds: it starts over, and what it holds after is what came last.
  const int64_t end = addChain(*table, 0, (1 << 18) + 10);
  EXPECT_EQ(table->find(0), RecordTable::kNone);
  const int32_t last = table->find(end - 272);
  ASSERT_NE(last, RecordTable::kNone);
  EXPECT_EQ((*table)[last].position, end - 272);
}

}  // namespace
