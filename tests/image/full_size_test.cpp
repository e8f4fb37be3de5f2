// The reader at the product's limits on images built to overflow them: more records than the pool
// holds, so that walks go on beyond it and it starts over; segments long enough for the lookup
// path, with a record of count 0 holding the ID sought; listings of 65,535 records; and starts
// met one before another, many times more than the pool holds records, so that it is laid out
// again. Every search gives what the plain walk gives and keeps the bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88_builder.h"
#include "reader_pair_fixture.h"
#include "search_bound.h"

namespace {

using support::Bytes;

constexpr int32_t kMostRecords = 0xFFFF;  // a walk's longest, the largest count
constexpr uint8_t kData = 16;             // the data of the records searches find

// A disk whose header is followed by header-only records; the track table is filled in later.
class RecordImage {
 public:
  RecordImage() : bytes_(support::kDiskHeaderSize, 0) {}

  // Appends a record with `data` bytes of data; returns where it starts.
  int64_t add(uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count, uint8_t data = 0) {
    const auto at = static_cast<int64_t>(bytes_.size());
    const uint8_t header[support::kSectorHeaderSize] = {C,
                                                        H,
                                                        R,
                                                        N,
                                                        static_cast<uint8_t>(count & 0xFF),
                                                        static_cast<uint8_t>(count >> 8),
                                                        0,
                                                        0,
                                                        0,
                                                        0,
                                                        0,
                                                        0,
                                                        0,
                                                        0,
                                                        data,
                                                        0};
    bytes_.insert(bytes_.end(), header, header + sizeof header);
    bytes_.insert(bytes_.end(), data, static_cast<uint8_t>(R ^ C));
    return at;
  }
  // Appends only a header whose data, dataSize bytes, is whatever follows it.
  int64_t header(uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count, uint16_t dataSize) {
    const int64_t at = add(C, H, R, N, count);
    support::writeLe16(bytes_, static_cast<size_t>(at) + 14, dataSize);
    return at;
  }
  void startTrack(int32_t t, int64_t at) {
    support::writeLe32(bytes_, support::kTrackTableOffset + 4 * static_cast<size_t>(t),
                       static_cast<int32_t>(at));
  }
  Bytes build() {
    support::writeLe32(bytes_, support::kDiskSizeOffset, static_cast<int32_t>(bytes_.size()));
    return bytes_;
  }

 private:
  Bytes bytes_;
};

class FullSizeTest : public support::ReaderPairTest {
 protected:
  // One search through both, held to the plain walk and to the bound.
  int32_t sector(int32_t t, int32_t C, int32_t H, int32_t R, int32_t N) {
    unsigned char fromReader[16] = {};
    unsigned char fromReference[16] = {};
    const image::engine::ReaderCounters before = image::engine::Probe::counters(*subject);
    const int32_t got = subject->readSector(t, C, H, R, N, fromReader, sizeof fromReader);
    const image::engine::ReaderCounters cost =
        image::engine::Probe::counters(*subject).since(before);
    const int32_t expected =
        reference->readSector(t, C, H, R, N, fromReference, sizeof fromReference);
    plainExamined += reference->lastExamined();
    const std::string where = "track " + std::to_string(t) + " R " + std::to_string(R);
    EXPECT_EQ(got, expected) << where;
    if (const char* broken = image::engine::searchBoundBroken(cost, reference->lastExamined())) {
      ADD_FAILURE() << broken << ": " << where;
    }
    return got;
  }
  void commandKeptTheBound(const image::engine::ReaderCounters& since) {
    const image::engine::ReaderCounters cost =
        image::engine::Probe::counters(*subject).since(since);
    if (const char* broken = image::engine::commandBoundBroken(cost, plainExamined))
      ADD_FAILURE() << broken;
  }

  int64_t plainExamined = 0;
};

// Eleven chains of 65,535 records, 720,885 in all, each a track's, ending in the one sector its
// walk finds; the walks of every track in turn, round after round, until the walks beyond the
// pool have made it start over.
TEST_F(FullSizeTest, WalksBeyondAFullPoolFindWhatThePlainWalkFindsAndItStartsOver) {
  constexpr int32_t kChains = 11;
  RecordImage disk;
  for (int32_t t = 0; t < kChains; ++t) {
    disk.startTrack(t, disk.add(0xFE, 0xFE, static_cast<uint8_t>(t), 0, kMostRecords, kData));
    for (int32_t n = 1; n < kMostRecords - 1; ++n) {
      disk.add(0xFE, static_cast<uint8_t>(t), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
               kMostRecords);
    }
    // The last one the walk examines holds its sector: matched before its count ends the walk.
    disk.add(static_cast<uint8_t>(t), 0, 1, 1, kMostRecords, kData);
  }
  openBoth(disk.build());
  selectBoth(0);
  const image::engine::ReaderCounters before = image::engine::Probe::counters(*subject);
  // Each round asks every track for another sector it lacks, which no answer kept serves.
  for (int32_t round = 0; round < 12; ++round) {
    for (int32_t t = 0; t < kChains; ++t) {
      EXPECT_EQ(sector(t, t, 0, 1, 1), kData);
      // An ID the walk never meets: to the end of its count, 65,535 records.
      EXPECT_EQ(sector(t, t, 0, 2 + round, 1), 0);
      // One the next chain's first record holds, just past where the walk ends.
      EXPECT_EQ(sector(t, 0xFE, 0xFE, t + 1, 0), 0);
    }
  }
  const image::engine::ReaderCounters cost = image::engine::Probe::counters(*subject).since(before);
  EXPECT_GT(cost.recordsBeyond, 0);
  EXPECT_GE(cost.startsOver, 1);
  EXPECT_LE(cost.headersDecoded - cost.recordsBeyond,
            (cost.startsOver + 1) * image::engine::RecordChains::kCapacity);
  commandKeptTheBound(before);
}

// A chain whose records a walk reaches after it is held, so that its searches look the segment
// up: a record of count 0 holding the ID ends the walk before it is matched, and a record of the
// same ID after it is never reached; a listing of it takes 65,535 records.
TEST_F(FullSizeTest, ALookedUpSegmentEndsAtACountOfZeroAndAListingAtItsLast) {
  RecordImage disk;
  constexpr int32_t kZeroAt = 5000;
  disk.startTrack(0, disk.add(0xFE, 0xFE, 0, 0, kMostRecords));
  for (int32_t n = 1; n < kMostRecords + 10; ++n) {
    const bool zero = n == kZeroAt;
    const int64_t at =
        disk.add(zero || n == kZeroAt + 10 ? 0x10 : 0xFE, 0, static_cast<uint8_t>(n),
                 static_cast<uint8_t>(n >> 8 | (zero ? 0 : 0x80)), zero ? 0 : kMostRecords, kData);
    // Track 1 starts a few records into track 0's chain, met after it.
    if (n == 3) disk.startTrack(1, at);
  }
  openBoth(disk.build());
  selectBoth(0);
  const image::engine::ReaderCounters before = image::engine::Probe::counters(*subject);
  EXPECT_EQ(sector(0, 0xFE, 0, 1, 0x80), kData);  // holds the chain's front
  for (const int32_t t : {0, 1}) {
    EXPECT_EQ(sector(t, 0x10, 0, kZeroAt & 0xFF, kZeroAt >> 8), 0);
    EXPECT_EQ(sector(t, 0x10, 0, (kZeroAt + 10) & 0xFF, (kZeroAt + 10) >> 8 | 0x80), 0);
    EXPECT_EQ(sector(t, 0xFE, 0, (kZeroAt - 1) & 0xFF, (kZeroAt - 1) >> 8 | 0x80), kData);
  }
  commandKeptTheBound(before);

  std::vector<unsigned char> fromReader((kMostRecords + 2) * 4);
  std::vector<unsigned char> fromReference(fromReader.size());
  const auto room = static_cast<int32_t>(fromReader.size());
  EXPECT_EQ(subject->readSectorIds(0, fromReader.data(), room), kMostRecords * 4);
  EXPECT_EQ(reference->readSectorIds(0, fromReference.data(), room), kMostRecords * 4);
  EXPECT_EQ(fromReader, fromReference);
}

// Tracks whose starts lie one record apart, met in falling order, each walk passing the starts of
// every track met before it: the pool is laid out again, and the walks after it enter few
// segments.
TEST_F(FullSizeTest, StartsMetOneBeforeAnotherAreLaidOutAlongOneSegment) {
  constexpr int32_t kStarts = 160;
  constexpr int32_t kAlike = 3000;
  RecordImage disk;
  std::vector<int64_t> starts;
  for (int32_t n = 0; n < kStarts; ++n) {
    starts.push_back(disk.add(0xFE, 0xFE, static_cast<uint8_t>(n), 0x40, kMostRecords));
  }
  for (int32_t n = 0; n < kAlike; ++n) disk.add(0xFD, 0xFD, 0xFD, 0xFD, kMostRecords);
  disk.add(0, 0, 1, 1, kMostRecords, kData);
  for (int32_t t = 0; t < kStarts; ++t) {
    disk.startTrack(t, starts[static_cast<size_t>(kStarts - 1 - t)]);
  }
  openBoth(disk.build());
  selectBoth(0);
  const image::engine::ReaderCounters before = image::engine::Probe::counters(*subject);
  for (int32_t R = 1; R <= 16; ++R) {
    for (int32_t t = 0; t < kStarts; ++t) EXPECT_EQ(sector(t, 0, 0, R, 1), R == 1 ? kData : 0);
  }
  const image::engine::ReaderCounters cost = image::engine::Probe::counters(*subject).since(before);
  EXPECT_GE(cost.relays, 1);
  // Laid out, the walks of the last rounds went through a few segments each, where without it
  // each went through one for every start met before its own.
  EXPECT_LT(cost.segmentsEntered, int64_t{16} * kStarts * 8);
  commandKeptTheBound(before);
}

// A chain that tracks join from records of their own, met before it: laid out again, the chain is
// one heavy path, and every walk along it enters a few segments.
TEST_F(FullSizeTest, ALaidOutPoolTakesEveryWalkThroughAFewSegments) {
  constexpr int32_t kSides = support::kTrackCount - 1;
  constexpr int32_t kStep = 10;  // records of the chain between two that tracks join
  constexpr int32_t kChain = kSides * kStep + 100;
  RecordImage disk;
  const int64_t chainAt = support::kDiskHeaderSize + int64_t{support::kSectorHeaderSize} * kSides;
  for (int32_t i = 0; i < kSides; ++i) {
    const int64_t at = support::kDiskHeaderSize + int64_t{support::kSectorHeaderSize} * i;
    const int64_t joins = chainAt + int64_t{support::kSectorHeaderSize} * (i + 1) * kStep;
    disk.header(0xFC, static_cast<uint8_t>(i), 0, 0, kMostRecords,
                static_cast<uint16_t>(joins - at - support::kSectorHeaderSize));
    disk.startTrack(i + 1, at);
  }
  disk.startTrack(0, disk.add(0xFD, 0, 0, 0, kMostRecords));
  for (int32_t n = 1; n < kChain; ++n) disk.add(0xFD, 0, static_cast<uint8_t>(n), 1, kMostRecords);
  openBoth(disk.build());
  selectBoth(0);
  // The tracks that join last are walked first, then the chain from its start, round after round.
  for (int32_t i = kSides - 1; i >= 0; --i) EXPECT_EQ(sector(i + 1, 0, 0, 1, 1), 0);
  const image::engine::ReaderCounters before = image::engine::Probe::counters(*subject);
  constexpr int32_t kRounds = 120;
  for (int32_t round = 0; round < kRounds; ++round) EXPECT_EQ(sector(0, round, 0, 1, 1), 0);
  EXPECT_GE(image::engine::Probe::counters(*subject).since(before).relays, 1);
  const image::engine::ReaderCounters last = image::engine::Probe::counters(*subject);
  EXPECT_EQ(sector(0, kRounds, 0, 1, 1), 0);
  // At most log2 n + 1 segments laid out, n the 1,830 records held.
  EXPECT_LE(image::engine::Probe::counters(*subject).since(last).segmentsEntered, 12);
  commandKeptTheBound(before);
}

}  // namespace
