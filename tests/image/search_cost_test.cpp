// Every search of the reader against the plain walk from the track's first record, and what it
// cost by the reader's own counters: the same count and bytes; the same records examined; no
// more records decoded or segments entered than the plain walk examines, and lookups within
// the bound the reader states. Over whole command-shaped sequences on crafted images, the
// records the reader takes stay within a bound linear in the records the image holds and the
// searches made, which the plain walk itself exceeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crafted_image.h"
#include "d88_builder.h"
#include "overlapping_image.h"
#include "reader_pair_fixture.h"
#include "reference_reader.h"
#include "search_bound.h"

namespace {

using image::engine::ReaderCounters;
using image::engine::ReaderLimits;
using support::Bytes;
using support::ReferenceReader;
using support::SectorRecord;

constexpr int32_t kLimit = 64;  // bytes read of each sector

// The reader under test and the plain walk side by side; every search goes through both and is
// held to the plain walk's result and to the bound.
class CheckedSearches : public support::ReaderPairTest {
 protected:
  // Makes disk index current in both, with the range of runs the commands set.
  void selectForRuns(int32_t index) {
    selectBoth(index);
    rangeBoth(1, 16);
  }

  // One search through both: its result, with what it cost checked.
  int32_t sector(int32_t t, int32_t C, int32_t H, int32_t R, int32_t N) {
    unsigned char fromReader[kLimit] = {};
    unsigned char fromReference[kLimit] = {};
    const ReaderCounters before = image::engine::Probe::counters(*subject);
    const int32_t got = subject->readSector(t, C, H, R, N, fromReader, kLimit);
    const ReaderCounters cost = image::engine::Probe::counters(*subject).since(before);
    const int32_t expected = reference->readSector(t, C, H, R, N, fromReference, kLimit);
    plainExamined += reference->lastExamined();
    EXPECT_EQ(got, expected) << where(t, C, H, R, N);
    EXPECT_TRUE(std::equal(fromReader, fromReader + kLimit, fromReference)) << where(t, C, H, R, N);
    if (cost.searches == 0) return got;  // no track, or an ID beyond bytes: nothing walked
    if (cost.answersReused == 1) {
      // Asked before: answered by what the same search found, walking nothing.
      EXPECT_EQ(cost.steps(), 0) << where(t, C, H, R, N);
      return got;
    }
    if (const char* broken = image::engine::searchBoundBroken(cost, reference->lastExamined())) {
      ADD_FAILURE() << broken << ": " << where(t, C, H, R, N);
    }
    return got;
  }
  // The sector after (t, C, H, R) in a run of the range 1 to 16.
  static void stepRun(int32_t& t, int32_t& C, int32_t& H, int32_t& R) {
    if (R != 16) {
      ++R;
      return;
    }
    ++t;
    C += H;
    H = 1 - H;
    R = 1;
  }
  // A run as readSectors reads it, sector by sector, each search checked.
  int32_t run(int32_t t, int32_t C, int32_t H, int32_t R, int32_t length) {
    int32_t total = 0;
    while (total < length) {
      const int32_t step = std::min(256, length - total);
      if (sector(t, C, H, R, 1) < std::min(step, kLimit)) break;
      total += step;
      stepRun(t, C, H, R);
    }
    return total;
  }
  // A track's listing through both, as d88 info lists it.
  void listing(int32_t t) {
    unsigned char fromReader[64 * 4] = {};
    unsigned char fromReference[64 * 4] = {};
    EXPECT_EQ(subject->readSectorIds(t, fromReader, sizeof fromReader),
              reference->readSectorIds(t, fromReference, sizeof fromReference));
    EXPECT_TRUE(std::equal(std::begin(fromReader), std::end(fromReader), fromReference));
  }

  static std::string where(int32_t t, int32_t C, int32_t H, int32_t R, int32_t N) {
    return "track " + std::to_string(t) + " ID " + std::to_string(C) + "," + std::to_string(H) +
           "," + std::to_string(R) + "," + std::to_string(N);
  }

  int64_t plainExamined = 0;  // by the plain walks of every search so far
};

// The limits a reader is tried with: the product's, the smallest, with which every record
// fills the pool, splits the indexes and spans the windows, and a pool of a few records that
// the walks fill now and then.
struct Limits {
  const char* what;
  ReaderLimits limits;
};
ReaderLimits aFewRecords() {
  ReaderLimits limits;
  limits.records = 7;
  limits.indexBlockEntries = image::engine::OrderedPairs::kLeastBlockEntries;
  return limits;
}
const Limits kLimits[] = {
    {"product", ReaderLimits()},
    {"smallest", ReaderLimits::smallest()},
    {"a few records", aFewRecords()},
};
void PrintTo(const Limits& l, std::ostream* out) { *out << l.what; }

// ---------------------------------------------------------------------------------------------
// What the counters say of an ordinary track: its sixteen searches decode its sixteen records
// once and examine what the plain walks examine; asked again they are answered by what they
// found; from another track index at the same start they decode nothing and go through one
// segment with two lookups each.

TEST_F(CheckedSearches, TheRecordsOfATrackAreDecodedOnceForAllItsSearches) {
  openBoth(support::DiskBuilder()
               .track(4, support::standardTrack(4))
               .trackOffset(6, support::kDiskHeaderSize)
               .build());
  selectForRuns(0);
  ReaderCounters before = image::engine::Probe::counters(*subject);
  for (int32_t R = 1; R <= 16; ++R) EXPECT_EQ(sector(4, 2, 0, R, 1), kLimit);
  ReaderCounters cost = image::engine::Probe::counters(*subject).since(before);
  EXPECT_EQ(cost.searches, 16);
  EXPECT_EQ(cost.recordsExamined, 16 * 17 / 2);
  EXPECT_EQ(cost.headersDecoded, 16);
  EXPECT_EQ(cost.segmentsEntered, 15);  // every search after the first finds the start held

  before = image::engine::Probe::counters(*subject);
  for (int32_t R = 1; R <= 16; ++R) EXPECT_EQ(sector(4, 2, 0, R, 1), kLimit);
  cost = image::engine::Probe::counters(*subject).since(before);
  EXPECT_EQ(cost.answersReused, 16);
  EXPECT_EQ(cost.steps(), 0);

  // Track 6 starts where track 4 does; its searches seek cylinder 2, as track 4's records hold.
  before = image::engine::Probe::counters(*subject);
  for (int32_t R = 1; R <= 16; ++R) EXPECT_EQ(sector(6, 2, 0, R, 1), kLimit);
  cost = image::engine::Probe::counters(*subject).since(before);
  EXPECT_EQ(cost.answersReused, 0);
  EXPECT_EQ(cost.recordsExamined, 16 * 17 / 2);
  EXPECT_EQ(cost.headersDecoded, 0);
  EXPECT_EQ(cost.segmentsEntered, 16);
  EXPECT_LE(cost.lookups, 16 * 4);
}

// ---------------------------------------------------------------------------------------------
// Walks that meet where others went before: a region of records in one disk, tracks of two disks
// starting at records of it, counts that end some walks just before or at the records where
// other walks began or merged, sectors of the same number behind one another.

using support::overlappingImage;
using Key = support::OverlapKey;
constexpr int32_t kRecordData = support::kOverlapRecordData;
constexpr int32_t kRecordSize = support::kOverlapRecordSize;

class OverlapTest : public CheckedSearches, public ::testing::WithParamInterface<Limits> {};

TEST_P(OverlapTest, EverySearchOfWalksThatMeetGivesThePlainWalksResultAtItsCost) {
  limitReader(GetParam().limits);
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    openBoth(overlappingImage(random).image);
    support::overlapSearches(
        random, [&](int d) { selectForRuns(d); },
        [&](int t, int C, int H, int R, int N) { sector(t, C, H, R, N); },
        [&](int t) { listing(t); });
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, OverlapTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// The boundaries named one by one: a track B starting `gap` records after track A's start, on
// the same records. The walk from B goes first and puts its records in the pool as a segment;
// the walk from A arrives at B's start with `gap` records behind it and enters that segment,
// where the count of B's first record, against the threshold of the walk's entry, ends it or
// lets it pass.

struct Boundary {
  const char* what;
  int gap;             // records from A's start to B's
  int countAtB;        // the sector count of B's first record
  bool sameKey;        // A's walk seeks B's key, not one of its own
  bool expectedFound;  // A's search finds the sector behind B's start
};
void PrintTo(const Boundary& b, std::ostream* out) { *out << b.what; }

class BoundaryTest : public CheckedSearches,
                     public ::testing::WithParamInterface<std::tuple<Boundary, Limits>> {};

TEST_P(BoundaryTest, AWalkArrivingWhereAnotherLearntPassesOnlyWhatThePlainWalkPasses) {
  const auto& [b, limits] = GetParam();
  limitReader(limits.limits);
  // A's records: gap fillers. B's: a filler with countAtB, another filler, then B's sectors 1
  // and 2 and A's (or, with sameKey, B's) sector 3.
  const Key own = {1, 0, 1};      // track 2's key
  const Key other = {100, 0, 1};  // no track's key
  const Key& sought = b.sameKey ? other : own;
  support::Track records;
  auto add = [&](uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count) {
    records.push_back(support::sectorRecord(C, H, R, N, count, Bytes(kRecordData, R)));
  };
  for (int k = 0; k < b.gap; ++k) add(0xFF, static_cast<uint8_t>(k), 0, 0x7F, 0xFFFF);
  add(0xFF, 0xF0, 0, 0x7F, static_cast<uint16_t>(b.countAtB));
  add(0xFF, 0xF1, 0, 0x7F, 0xFFFF);
  add(other.C, other.H, 1, other.N, 0xFFFF);
  add(other.C, other.H, 2, other.N, 0xFFFF);
  add(sought.C, sought.H, 3, sought.N, 0xFFFF);
  // Track 2 starts at the first record, right after the header; track 3 gap records later.
  const Bytes image = support::DiskBuilder()
                          .track(2, records)
                          .trackOffset(3, support::kDiskHeaderSize + b.gap * kRecordSize)
                          .build();
  openBoth(image);
  selectForRuns(0);
  // B's walk: sector 1 of its key, at its third record; then sector 2: B's records up to it.
  EXPECT_EQ(sector(3, other.C, other.H, 1, other.N), kRecordData);
  EXPECT_EQ(sector(3, other.C, other.H, 2, other.N), kRecordData);
  // A's walk arrives at B's start with gap records examined.
  EXPECT_EQ(sector(2, sought.C, sought.H, 3, sought.N), b.expectedFound ? kRecordData : 0);
  // And B's again, for another key: the first record of its number still counts.
  EXPECT_EQ(sector(3, sought.C, sought.H, 3, sought.N), kRecordData);
}

// A's walk examines gap records, then B's first record as its (gap + 1)th: a count of gap + 1
// ends it there, one more lets it pass.
const Boundary kBoundaries[] = {
    {"two records before, a count one above the slack passes", 2, 4, false, true},
    {"two records before, the count at the slack ends the walk", 2, 3, false, false},
    {"two records before, a count below the slack ends it", 2, 2, false, false},
    {"one record before, the count at the slack ends it", 1, 2, false, false},
    {"one record before, one above passes", 1, 3, false, true},
    {"the same key, the count at the slack ends it", 2, 3, true, false},
    {"the same key, one above passes", 2, 4, true, true},
    {"the same key, one record before, at the slack", 1, 2, true, false},
    {"three records before, at the slack", 3, 4, false, false},
    {"three records before, one above", 3, 5, true, true},
};

INSTANTIATE_TEST_SUITE_P(Boundaries, BoundaryTest,
                         ::testing::Combine(::testing::ValuesIn(kBoundaries),
                                            ::testing::ValuesIn(kLimits)),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Whole commands on crafted images: the directory and every file's run of every disk, as
// d88extract reads them, then every track's listing, as d88 info lists them. The records the
// reader decodes and the segments it enters stay within kTakenPerImageRecord for every record
// the image holds and kTakenPerSearch for every search; the plain walk examines more records
// than that bound allows.

constexpr int64_t kTakenPerImageRecord = 2;
constexpr int64_t kTakenPerSearch = 4;

bool builtAgainstPlainWalks(support::CraftedKind kind) {
  using support::CraftedKind;
  return kind == CraftedKind::same || kind == CraftedKind::scattered ||
         kind == CraftedKind::beyondTheTable || kind == CraftedKind::wideRecords ||
         kind == CraftedKind::mergingChains || kind == CraftedKind::adjacentStarts ||
         kind == CraftedKind::nothingToWrite;
}

// Large enough that the plain walk's cost grows with the searches times the records they pass,
// small enough to build and check in a moment.
support::CraftedScale testScale() {
  support::CraftedScale s;
  s.disks = 8;
  s.filesPerDisk = 6;
  s.fileSize = 3000;
  s.clusters = 24;
  s.fillers = 20000;
  s.chainRecords = 6000;
  s.chains = 3;
  s.chainsBeyondTheTable = 4;
  s.frontStarts = 40;
  s.farApartTracks = 20;
  s.wideRecords = 1500;
  s.wideRecordSize = 1000;
  s.longChains = 3;
  s.longChainRecords = 6000;
  s.ownTrackRecords = 300;
  s.interleavedRecords = 3000;
  return s;
}

class CommandCostTest
    : public CheckedSearches,
      public ::testing::WithParamInterface<std::tuple<support::CraftedKindName, Limits>> {};

TEST_P(CommandCostTest, ACommandsStepsStayLinearInTheImageWhereThePlainWalksAreNot) {
  const auto& [kind, limits] = GetParam();
  limitReader(limits.limits);
  const support::CraftedScale scale = testScale();
  const Bytes image = support::craftedImage(kind.kind, scale);
  openBoth(image);
  reference->keepPlacesExamined();
  const ReaderCounters before = image::engine::Probe::counters(*subject);
  for (int32_t d = 0; d < scale.disks; ++d) {
    selectForRuns(d);
    const bool hasDirectory = support::craftedDisksHaveDirectories(kind.kind);
    ASSERT_EQ(run(2, 1, 0, 4, 2048), hasDirectory ? 2048 : 0);
    Bytes directory(2048);
    reference->readSectors(2, 1, 0, 4, 1, directory.data(), 2048);
    for (int j = 0; hasDirectory && j < scale.filesPerDisk; ++j) {
      const int cluster = directory[static_cast<size_t>(32 * j + 14)];
      const int t = 4 + cluster / 2;
      EXPECT_EQ(run(t, t / 2, t % 2, cluster % 2 == 0 ? 1 : 9, scale.fileSize + 5),
                support::craftedFilesRunWhole(kind.kind) ? scale.fileSize + 5 : 0);
    }
    for (int32_t t = 0; t < support::kTrackCount; ++t) listing(t);
    if (::testing::Test::HasFailure()) return;
  }
  const ReaderCounters cost = image::engine::Probe::counters(*subject).since(before);
  if (const char* broken = image::engine::commandBoundBroken(cost, plainExamined))
    ADD_FAILURE() << broken;
  const int64_t records = reference->distinctExamined();
  // A pool smaller than the walks of a command cannot hold what they reach: its searches keep
  // the bound of each search, which every search above was held to, and decode no more than
  // the plain walks examine and the listings list.
  if (limits.limits.records < image::engine::RecordChains::kCapacity) {
    EXPECT_LE(cost.headersDecoded, plainExamined + cost.recordsListed);
    // And the pool never held more than its limit: each of its fillings kept at most that many,
    // and the rest were met beyond it, not kept.
    EXPECT_LE(cost.headersDecoded - cost.recordsBeyond,
              (cost.startsOver + 1) * limits.limits.records);
    return;
  }
  const int64_t bound = kTakenPerImageRecord * records + kTakenPerSearch * cost.searches;
  EXPECT_EQ(cost.startsOver, 0);
  // Each record decoded is taken into the ID index and the trees once at most, and once more
  // after each laying out that moved it.
  EXPECT_LE(cost.recordsIndexed, cost.headersDecoded + cost.recordsRelaid);
  EXPECT_LE(cost.headersDecoded + cost.segmentsEntered, bound)
      << cost.searches << " searches, " << records << " records";
  // Where the kind was built against walks that remember nothing, the plain walks alone exceed
  // the bound: a reader that walks as they do fails.
  if (builtAgainstPlainWalks(kind.kind)) {
    EXPECT_GT(plainExamined, bound);
  }
  // The bytes the stream read stay within a few reads of the image.
  EXPECT_LE(cost.bytesRead, 8 * static_cast<int64_t>(image.size()) + 4096 * cost.searches);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CommandCostTest,
                         ::testing::Combine(::testing::ValuesIn(support::craftedKinds()),
                                            ::testing::ValuesIn(kLimits)),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
