// The reader against the plain walk from the first record: on crafted tracks and on generated
// images, every read gives the same count and the same bytes, whatever the reader noted before.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "crafted_image.h"
#include "d88_builder.h"
#include "reader_pair_fixture.h"
#include "reference_reader.h"

namespace {

using support::Bytes;
using support::DiskBuilder;
using support::ReferenceReader;
using support::SectorRecord;
using support::Track;

constexpr int32_t kBufferSize = 16 * 1024;

class ReaderReferenceTest : public support::ReaderPairTest {
 protected:
  // Each call through both readers, on buffers filled alike: the same result and the same bytes.
  int32_t sector(int32_t t, int32_t C, int32_t H, int32_t R, int32_t N, int32_t limit) {
    return compare(
        [&](auto& reader, unsigned char* b) { return reader.readSector(t, C, H, R, N, b, limit); });
  }
  int32_t run(int32_t t, int32_t C, int32_t H, int32_t R, int32_t N, int32_t length) {
    return compare([&](auto& reader, unsigned char* b) {
      return reader.readSectors(t, C, H, R, N, b, length);
    });
  }
  int32_t ids(int32_t t, int32_t length) {
    return compare(
        [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, length); });
  }

  template <typename Call>
  int32_t compare(Call call) {
    Bytes fromReader(kBufferSize, 0xEE);
    Bytes fromReference(kBufferSize, 0xEE);
    const int32_t got = call(*subject, fromReader.data());
    const int32_t expected = call(*reference, fromReference.data());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(fromReader, fromReference);
    return got;
  }
};

SectorRecord record(uint8_t R, uint16_t count, uint8_t N = 1, size_t size = 256) {
  SectorRecord r;
  r.C = 2;
  r.H = 0;
  r.R = R;
  r.N = N;
  r.sectorCount = count;
  r.data = Bytes(size, static_cast<uint8_t>(R * 3 + count));
  return r;
}

// Tracks of sectors R = 1, 2, 3, ... with these counts, searched for one R on track 4.
struct CountCase {
  const char* what;
  std::vector<uint16_t> counts;
  uint8_t sought;
  int32_t expected;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.what; }

class CountRuleTest : public ReaderReferenceTest,
                      public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountRuleTest, TheSearchEndsWhereTheCountOfTheRecordJustReadSays) {
  const CountCase& c = GetParam();
  Track track;
  for (size_t i = 0; i < c.counts.size(); ++i) {
    track.push_back(record(static_cast<uint8_t>(i + 1), c.counts[i]));
  }
  openBoth(DiskBuilder().track(4, track).build());
  selectBoth(0);
  EXPECT_EQ(sector(4, 2, 0, c.sought, 1, 256), c.expected);
  // Asked again, and after every other sector of the track: the same answer.
  for (uint8_t R = 1; R <= c.counts.size(); ++R) sector(4, 2, 0, R, 1, 256);
  EXPECT_EQ(sector(4, 2, 0, c.sought, 1, 256), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountRuleTest,
    ::testing::Values(
        CountCase{"the third of sixteen", {16, 16, 16}, 3, 256},
        CountCase{"a count of 2 on the second record ends before the third", {16, 2, 16}, 3, 0},
        CountCase{"a count of 3 on the second record lets the third be read", {16, 3, 16}, 3, 256},
        CountCase{"a count of 0x0100 is 256, not 0", std::vector<uint16_t>(16, 0x0100), 16, 256},
        CountCase{"a count of 0x0201 is 513, not 1", {0x0201, 0x0201, 0x0201}, 3, 256},
        CountCase{"a count of 0 on the first record hides the track", {0, 16}, 1, 0},
        CountCase{"a count of 0 after the sector does not hide it", {16, 0, 16}, 1, 256},
        CountCase{"a count of 0 before the sector ends the search", {16, 0, 16}, 3, 0},
        CountCase{"a count of 1 ends at the first record", {1, 1}, 2, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ReaderReferenceTest, ALongRunOfRecordsBeforeTheSectorsAndDuplicatesBehindThem) {
  auto crafted = [](uint8_t H) {
    Track track;
    for (int k = 0; k < 3000; ++k) {
      track.push_back(record(static_cast<uint8_t>(100 + k % 100), 0xFFFF, 2, 0));
    }
    for (uint8_t R = 1; R <= 16; ++R) track.push_back(record(R, 0xFFFF));
    for (uint8_t R = 1; R <= 16; ++R) track.push_back(record(R, 0xFFFF, 1, 128));  // never read
    for (SectorRecord& r : track) r.H = H;
    return track;
  };
  openBoth(DiskBuilder().track(4, crafted(0)).track(5, crafted(1)).build());
  selectBoth(0);
  EXPECT_EQ(run(4, 2, 0, 1, 1, 8192), 8192);   // through track 4 and on into track 5
  EXPECT_EQ(sector(4, 2, 0, 150, 2, 100), 0);  // the run's records hold no data
  EXPECT_EQ(ids(4, 64), 64);
  // A range change between two searches changes where runs turn, nothing else.
  rangeBoth(1, 8);
  EXPECT_EQ(run(4, 2, 0, 5, 1, 4096), 12 * 256);  // 5 to 8, then 1 to 8 of track 5
  rangeBoth(9, 16);
  EXPECT_EQ(run(4, 2, 0, 5, 1, 4096), 16 * 256);  // 5 to 16, then 9 to 12 of track 5
}

TEST_F(ReaderReferenceTest, AWalkAfterThePoolStartedOverTakesNoRecordOfAnotherPlace) {
  // A pool of four records: the walk of track 5 fills it and makes it start over ten times, so
  // the places of track 4's records hold records of track 5, and its walks meet them anew.
  limitReader({4, image::engine::OrderedPairs::kLeastBlockEntries,
               image::engine::ImageStream::kLeastWindowSize});
  Track other;
  for (int k = 0; k < 40; ++k) other.push_back(record(static_cast<uint8_t>(k + 1), 40));
  for (SectorRecord& r : other) r.H = 1;
  openBoth(DiskBuilder().track(4, support::standardTrack(4)).track(5, other).build());
  selectBoth(0);
  EXPECT_EQ(sector(4, 2, 0, 1, 1, 256), 256);
  EXPECT_EQ(sector(5, 2, 1, 40, 1, 256), 256);
  for (uint8_t R = 2; R <= 16; ++R) EXPECT_EQ(sector(4, 2, 0, R, 1, 256), 256) << int{R};
}

TEST_F(ReaderReferenceTest, ATrackStartingAtAnotherTracksSecondRecordFindsEveryRecordAfterIt) {
  // Track 5 starts at the second record of track 4, whose walk stopped at its first.
  const int32_t secondRecord = support::kDiskHeaderSize + support::kSectorHeaderSize + 256;
  openBoth(DiskBuilder().track(4, support::standardTrack(4)).trackOffset(5, secondRecord).build());
  selectBoth(0);
  EXPECT_EQ(sector(4, 2, 0, 1, 1, 256), 256);
  EXPECT_EQ(run(5, 2, 0, 2, 1, 15 * 256), 15 * 256);  // sectors 2 to 16, past track 4's stop
  EXPECT_EQ(sector(5, 2, 0, 1, 1, 256), 0);            // before its first record
  EXPECT_EQ(run(4, 2, 0, 1, 1, 16 * 256), 16 * 256);
}

TEST_F(ReaderReferenceTest, AReaderOpenedAgainAnswersAsAFreshOneAndNoIdAbove255Matches) {
  // A first image of 600 records on one track, walked whole.
  Track first;
  for (int k = 0; k < 600; ++k) first.push_back(record(static_cast<uint8_t>(k % 250), 600, 1, 16));
  Bytes firstImage = DiskBuilder().track(4, first).build();
  ASSERT_TRUE(subject->open(imageFile(firstImage, "first.d88").c_str()));
  ASSERT_TRUE(subject->selectDisk(0));
  unsigned char buffer[256];
  EXPECT_EQ(subject->readSector(4, 2, 0, 249, 1, buffer, 16), 16);
  EXPECT_EQ(subject->readSector(4, 2, 0, 251, 1, buffer, 16), 0);
  // A second image whose records lie where the first one's did, with other IDs and sizes.
  Track second = support::standardTrack(4);
  for (SectorRecord& r : second) r.data = Bytes(200, static_cast<uint8_t>(r.R));
  openBoth(DiskBuilder().track(4, second).track(5, support::standardTrack(5)).build());
  selectBoth(0);
  for (int32_t R = 0; R <= 17; ++R) sector(4, 2, 0, R, 1, 256);
  EXPECT_EQ(run(4, 2, 0, 1, 1, 4096), 0);  // 200-byte sectors end a run of 256-byte chunks
  EXPECT_EQ(run(5, 2, 1, 1, 1, 4096), 4096);
  // An ID value of 256 or more is no byte of a record.
  for (const auto& [C, H, R, N] : {std::array<int32_t, 4>{2 + 256, 0, 1, 1},
                                   {2, 256, 1, 1},
                                   {2, 0, 1 + 256, 1},
                                   {2, 0, 1, 1 + 256}}) {
    EXPECT_EQ(sector(4, C, H, R, N, 256), 0);
  }
}

TEST_F(ReaderReferenceTest, TwoDisksShareATrackThroughANegativeOffset) {
  Track track = support::standardTrack(4);
  const Bytes first = DiskBuilder().track(4, track).build();
  // The second disk's track 5 is the first disk's track 4, whose IDs carry head 0.
  const Bytes second =
      DiskBuilder().trackOffset(5, -static_cast<int32_t>(first.size()) + 688).build();
  openBoth(support::concat({first, second}));
  selectBoth(0);
  EXPECT_EQ(run(4, 2, 0, 1, 1, 4096), 4096);
  selectBoth(1);
  EXPECT_EQ(sector(5, 2, 0, 7, 1, 256), 256);
  EXPECT_EQ(sector(4, 2, 0, 7, 1, 256), 0);
  selectBoth(0);
  EXPECT_EQ(sector(4, 2, 0, 7, 1, 256), 256);
}

TEST_F(ReaderReferenceTest, AHeaderCutByTheEndOfTheFileEndsTheWalk) {
  Track track = support::standardTrack(4);
  Bytes file = DiskBuilder().track(4, track).build();
  file.resize(file.size() - 256 - 8);  // the last record's header, cut in half
  openBoth(file);
  selectBoth(0);
  for (uint8_t R = 16; R >= 13; --R) sector(4, 2, 0, R, 1, 256);
  EXPECT_EQ(run(4, 2, 0, 1, 1, 16 * 256), 15 * 256);
}

// One run of records on track 4: ten records of size code 0x40 (R 100 to 109, 16 bytes each),
// a size code no track usually holds, and then sectors 1 to 16, all of cylinder 2, head 0. Tracks 6, 8 and 10 start at its fourth,
// seventh and tenth record, track 12 at its first, so that a walk from one start passes the
// others; the searches of each case run in order, each compared with the plain walk.
struct Search {
  int32_t t;
  int32_t R;
  int32_t N;
};

// A record of the run, by its place in it, given another count or size code.
struct Change {
  int place;
  uint16_t count;
  uint8_t N;
};

struct SharedRunCase {
  const char* what;
  std::vector<Change> changes;
  std::vector<Search> searches;
};

void PrintTo(const SharedRunCase& c, std::ostream* out) { *out << c.what; }

class SharedRunTest : public ReaderReferenceTest,
                      public ::testing::WithParamInterface<SharedRunCase> {};

TEST_P(SharedRunTest, ASearchFromAStartThatAnotherWalkPassedFindsWhatThePlainWalkFinds) {
  const SharedRunCase& c = GetParam();
  constexpr int kLeading = 10;
  constexpr int32_t kLeadingRecordSize = support::kSectorHeaderSize + 16;
  Track track;
  for (int k = 0; k < kLeading; ++k) {
    track.push_back(record(static_cast<uint8_t>(100 + k), 0xFFFF, 0x40, 16));
  }
  for (uint8_t R = 1; R <= 16; ++R) track.push_back(record(R, 0xFFFF));
  for (const Change& change : c.changes) {
    track[static_cast<size_t>(change.place)].sectorCount = change.count;
    track[static_cast<size_t>(change.place)].N = change.N;
  }
  auto at = [](int place) { return support::kDiskHeaderSize + kLeadingRecordSize * place; };
  openBoth(DiskBuilder()
               .track(4, track)
               .trackOffset(6, at(3))
               .trackOffset(8, at(6))
               .trackOffset(10, at(9))
               .trackOffset(12, at(0))
               .build());
  selectBoth(0);
  for (const Search& search : c.searches) {
    SCOPED_TRACE("track " + std::to_string(search.t) + ", R " + std::to_string(search.R));
    sector(search.t, 2, 0, search.R, search.N, 256);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SharedRunTest,
    ::testing::Values(
        SharedRunCase{"later starts after the first walk", {},
                      {{4, 1, 1}, {6, 1, 1}, {8, 16, 1}, {10, 5, 1}, {12, 1, 1}}},
        SharedRunCase{"an earlier start after a later one", {},
                      {{8, 1, 1}, {6, 1, 1}, {4, 2, 1}, {12, 3, 1}, {10, 16, 1}}},
        SharedRunCase{"a count that ends the walk from an earlier start only",
                      {{5, 4, 0x40}},
                      {{6, 1, 1}, {4, 1, 1}, {12, 1, 1}, {8, 1, 1}, {6, 2, 1}}},
        SharedRunCase{"a count beyond the entry into a segment met before, and an earlier start",
                      {{8, 7, 0x40}},
                      {{8, 1, 1}, {6, 1, 1}, {4, 1, 1}, {12, 1, 1}}},
        SharedRunCase{"the same count, the segment entered by a walk of another key",
                      {{8, 7, 0x40}, {25, 0xFFFF, 2}},
                      {{8, 1, 1}, {6, 16, 2}, {4, 1, 1}, {12, 16, 2}}},
        SharedRunCase{"a count that ends every walk passing it", {{7, 1, 0x40}},
                      {{8, 1, 1}, {6, 1, 1}, {4, 1, 1}, {10, 1, 1}}},
        SharedRunCase{"a count of 0 between two starts", {{4, 0, 0x40}},
                      {{8, 1, 1}, {6, 1, 1}, {4, 1, 1}, {12, 1, 1}}},
        SharedRunCase{"a size code sought after the walks that passed the starts", {},
                      {{6, 1, 1}, {4, 1, 1}, {4, 105, 0x40}, {12, 107, 0x40}, {8, 1, 1}, {6, 108, 0x40}}},
        SharedRunCase{"a walk of an unusual size code entering the segments of others", {{5, 0xFFFF, 0x41}},
                      {{6, 1, 1}, {10, 1, 0x41}, {4, 1, 1}, {12, 105, 0x41}, {8, 1, 0x41}}},
        SharedRunCase{"the same walk beside one of another key",
                      {{5, 0xFFFF, 0x41}, {25, 0xFFFF, 2}},
                      {{6, 1, 1}, {10, 1, 0x41}, {4, 16, 2}, {12, 105, 0x41}}},
        SharedRunCase{"a record of another key sought between a merge and the sector",
                      {{10, 0xFFFF, 3}},
                      {{6, 2, 1}, {10, 2, 1}, {4, 2, 1}, {12, 1, 3}, {8, 1, 3}}},
        SharedRunCase{"records of another size code from several starts", {},
                      {{6, 1, 1}, {4, 102, 0x40}, {12, 1, 1}, {10, 109, 0x40}, {8, 107, 0x40}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The limits a reader is compared under: the product's, the smallest, and some between, so
// that the small crafted images fill the pool, split the indexes and span the windows.
struct LimitsCase {
  const char* what;
  image::engine::ReaderLimits limits;
};

void PrintTo(const LimitsCase& c, std::ostream* out) { *out << c.what; }

const LimitsCase kLimits[] = {
    {"the product's limits", image::engine::ReaderLimits()},
    {"the smallest limits", image::engine::ReaderLimits::smallest()},
    {"a pool of 40 records, blocks of 6, windows of 300 bytes", {40, 6, 300}},
};

// Generated images: tracks of records with IDs from a small alphabet, all kinds of counts and
// sizes, shared and negative track offsets, cut files; then calls of every kind in random order.
Bytes generatedImage(std::mt19937& random) {
  auto pick = [&](auto... values) {
    const int64_t options[] = {static_cast<int64_t>(values)...};
    return options[random() % sizeof...(values)];
  };
  std::vector<Bytes> disks;
  const int diskCount = 1 + static_cast<int>(random() % 3);
  int64_t imageSize = 0;
  for (int d = 0; d < diskCount; ++d) {
    DiskBuilder disk;
    for (int t = 0; t < 8; ++t) {
      if (random() % 4 == 0) continue;
      Track track;
      const int records = static_cast<int>(pick(1, 2, 5, 16, 17, 40, 300));
      for (int k = 0; k < records; ++k) {
        SectorRecord r;
        r.C = static_cast<uint8_t>(t / 2 + pick(0, 0, 0, 1));
        r.H = static_cast<uint8_t>(t % 2 + pick(0, 0, 0, 1));
        r.R = static_cast<uint8_t>(pick(k + 1, k + 1, k + 1, random() % 20, 255));
        r.N = static_cast<uint8_t>(pick(1, 1, 1, 0, 2));
        r.sectorCount = static_cast<uint16_t>(
            pick(records, records, records, 0, 1, 2, 16, 0x0100, 0x0201, 0xFFFF));
        r.data = Bytes(static_cast<size_t>(pick(256, 256, 0, 128, 512, 300)), 0);
        for (uint8_t& byte : r.data) byte = static_cast<uint8_t>(random());
        if (random() % 20 == 0) r.dataSize = static_cast<uint16_t>(random() % 600);
        track.push_back(r);
      }
      disk.track(t, track);
    }
    // Tracks that share a place, reach back into an earlier disk or lie beyond the disk.
    for (int t = 0; t < 8; ++t) {
      const int choice = static_cast<int>(random() % 10);
      if (choice == 0) disk.trackOffset(t, 688);
      if (choice == 1 && imageSize > 0) disk.trackOffset(t, static_cast<int32_t>(688 - imageSize));
      if (choice == 2) disk.trackOffset(t, 0x7FFFFFF0);
      // At a record of another track, or in the middle of one: a walk that starts where others
      // went before.
      if (choice == 3) disk.trackOffset(t, 688 + 272 * (t % 4));
    }
    disks.push_back(disk.build());
    imageSize += static_cast<int64_t>(disks.back().size());
  }
  Bytes file = support::concat(disks);
  if (random() % 4 == 0) file.resize(file.size() - random() % (file.size() / 4 + 1));
  return file;
}

class GeneratedImageTest : public ReaderReferenceTest,
                           public ::testing::WithParamInterface<LimitsCase> {};

TEST_P(GeneratedImageTest, EveryCallGivesWhatThePlainWalkGives) {
  limitReader(GetParam().limits);
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    openBoth(generatedImage(random));
    if (::testing::Test::HasFailure()) return;
    selectBoth(0);
    for (int call = 0; call < 300; ++call) {
      const auto t = static_cast<int32_t>(random() % 10) - 1;
      const auto C = static_cast<int32_t>(t / 2 + static_cast<int32_t>(random() % 3) - 1);
      const auto H = static_cast<int32_t>(random() % 3);
      const auto R = static_cast<int32_t>(random() % 22) - 1;
      const auto N = static_cast<int32_t>(random() % 4);
      switch (random() % 8) {
        case 0:
          sector(t, C, H, R, N, static_cast<int32_t>(random() % 700));
          break;
        case 1:
        case 2:
          run(t, C, H, R, N, static_cast<int32_t>(random() % kBufferSize));
          break;
        case 3:
          ids(t, static_cast<int32_t>(random() % 2000));
          break;
        case 4:
          rangeBoth(static_cast<int32_t>(random() % 4), static_cast<int32_t>(random() % 20));
          break;
        case 5:
          selectBoth(static_cast<int32_t>(random() % 5) - 1);
          break;
        default:
          sector(t, C, H, R, N, 256);
          break;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, GeneratedImageTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class CraftedImageTest
    : public ReaderReferenceTest,
      public ::testing::WithParamInterface<std::tuple<support::CraftedKindName, LimitsCase>> {};

TEST_P(CraftedImageTest, EveryFileRunsWholeAndEveryCallGivesWhatThePlainWalkGives) {
  const auto& [kind, limits] = GetParam();
  const support::CraftedScale scale = support::CraftedScale::small();
  limitReader(limits.limits);
  openBoth(support::craftedImage(kind.kind, scale));
  ASSERT_EQ(subject->diskCount(), scale.disks);
  std::mt19937 random(11);
  for (int32_t d = 0; d < scale.disks; ++d) {
    selectBoth(d);
    // The directory, then every file's run from its cluster, as the tool reads them.
    Bytes directory(2048);
    const bool hasDirectory = support::craftedDisksHaveDirectories(kind.kind);
    ASSERT_EQ(run(2, 1, 0, 4, 1, 2048), hasDirectory ? 2048 : 0);
    reference->readSectors(2, 1, 0, 4, 1, directory.data(), 2048);
    for (int j = 0; hasDirectory && j < scale.filesPerDisk; ++j) {
      const int cluster = directory[static_cast<size_t>(32 * j + 14)];
      const int t = 4 + cluster / 2;
      EXPECT_EQ(run(t, t / 2, t % 2, cluster % 2 == 0 ? 1 : 9, 1, scale.fileSize + 5),
                support::craftedFilesRunWhole(kind.kind) ? scale.fileSize + 5 : 0)
          << "disk " << d << ", file " << j;
      // Between files, searches of other cylinders, heads and size codes on the same track
      // take the place of its answers kept.
      const auto R = static_cast<int32_t>(random() % 18);
      sector(t, t / 2 + static_cast<int32_t>(random() % 2), t % 2, R, 1, 256);
      sector(t, t / 2, t % 2, R, static_cast<int32_t>(random() % 2), 256);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CraftedImageTest,
    ::testing::Combine(::testing::ValuesIn(support::craftedKinds()), ::testing::ValuesIn(kLimits)),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
