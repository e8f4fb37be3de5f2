// The surveys of tracks read off the reader's listing indexes, against the survey of each track
// along the plain listing walk, record by record: on generated images whose tracks start inside
// each other, end at counts or at the end of the file, repeat runs and reach across disks, on the
// crafted images, and on a walk cut at the most records a listing takes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crafted_image.h"
#include "d88_builder.h"
#include "disk_survey.h"
#include "process_runner.h"
#include "reference_reader.h"
#include "scratch_directory.h"
#include "search_bound.h"
#include "track_surveys.h"
#include "track_walk_survey.h"

namespace {

using support::Bytes;
using support::DiskBuilder;
using support::SectorRecord;
using support::Track;

void expectSame(const d88::info::TrackSurvey& indexed, const d88::info::TrackSurvey& alone) {
  EXPECT_EQ(indexed.index, alone.index);
  EXPECT_EQ(indexed.records, alone.records);
  EXPECT_EQ(indexed.walkCut, alone.walkCut);
  ASSERT_EQ(indexed.runCount, alone.runCount);
  for (int32_t k = 0; k < alone.runCount; ++k) {
    const d88::info::IdRun& a = indexed.runs[k];
    const d88::info::IdRun& b = alone.runs[k];
    EXPECT_EQ(std::vector<int>({a.C, a.H, a.N, a.firstR, a.lastR, a.repeats}),
              std::vector<int>({b.C, b.H, b.N, b.firstR, b.lastR, b.repeats}))
        << "run " << k;
  }
  EXPECT_EQ(indexed.recordsBeyondRuns, alone.recordsBeyondRuns);
  ASSERT_EQ(indexed.idCount, alone.idCount);
  for (int32_t k = 0; k < alone.idCount; ++k) {
    const image::SectorId& a = indexed.ids[k];
    const image::SectorId& b = alone.ids[k];
    EXPECT_EQ(std::vector<int>({a.C, a.H, a.R, a.N}), std::vector<int>({b.C, b.H, b.R, b.N}));
  }
  const d88::info::TrackCheck& a = indexed.check;
  const d88::info::TrackCheck& b = alone.check;
  EXPECT_EQ(a.present, b.present);
  EXPECT_EQ(a.repeated, b.repeated);
  EXPECT_EQ(a.otherSize, b.otherSize);
  EXPECT_EQ(a.otherCode, b.otherCode);
  EXPECT_EQ(a.foreignRecords, b.foreignRecords);
  EXPECT_EQ(a.lowestCount, b.lowestCount);
  EXPECT_EQ(a.highestCount, b.highestCount);
  EXPECT_EQ(a.hidden, b.hidden);
}

// Large: the readers and surveys of these tests, in static storage as the command keeps them;
// one reader keeps the listing indexes, of the product's pool or of a few records.
image::D88Image& withListingIndexes(image::D88Image& reader, int32_t records) {
  image::engine::ReaderLimits limits;
  limits.records = records;
  limits.listingIndexes = true;
  image::engine::Probe::limit(reader, limits);
  return reader;
}
image::D88Image indexedStorage;
image::D88Image smallPoolStorage;
image::D88Image& indexedReader =
    withListingIndexes(indexedStorage, image::engine::RecordChains::kCapacity);
image::D88Image& smallPoolReader = withListingIndexes(smallPoolStorage, 7);
d88::info::TrackSurveys surveys;
d88::info::TrackSurvey alone;

// Every track of every disk of the image at path, surveyed a few disks at a time from the
// listing indexes of a reader, and along the plain walk.
void expectEveryTrackAlikeBy(image::D88Image& indexed, const std::string& path) {
  ASSERT_TRUE(indexed.open(path.c_str()));
  const image::engine::ReaderCounters before = image::engine::Probe::counters(indexed);
  const std::string bytes = support::readWholeFile(path);
  support::ReferenceReader reference(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  surveys.clear();
  for (int32_t disk = 0; disk < indexed.diskCount(); ++disk) {
    if (disk % d88::info::TrackSurveys::kDisksAtOnce == 0) surveys.prepare(indexed, disk);
    ASSERT_TRUE(reference.selectDisk(disk));
    for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
      SCOPED_TRACE("disk " + std::to_string(disk) + ", track " + std::to_string(t));
      const d88::info::TrackSurvey* indexed = surveys.survey(disk, t);
      const bool present = support::surveyTrackByWalk(reference, t, alone);
      ASSERT_EQ(indexed != nullptr, present);
      if (present) expectSame(*indexed, alone);
      if (::testing::Test::HasFailure()) return;
    }
  }
  const char* broken =
      image::engine::commandBoundBroken(image::engine::Probe::counters(indexed).since(before), 0);
  EXPECT_EQ(broken, nullptr) << broken;
}

// The same by a reader of the product's pool, and by one of a pool of seven records, which
// starts over in the middle of surveys.
void expectEveryTrackAlike(const std::string& path) {
  {
    SCOPED_TRACE("the product's pool");
    expectEveryTrackAlikeBy(indexedReader, path);
  }
  SCOPED_TRACE("a pool of seven records");
  expectEveryTrackAlikeBy(smallPoolReader, path);
  ASSERT_TRUE(indexedReader.open(path.c_str()));
}

// Tracks of records drawn from few IDs, so that runs of sector numbers repeat, with counts that
// end listings early, sizes that move the next record, and tracks that start at records of other
// tracks, of other disks, inside a record or beyond the file.
Bytes generatedImage(std::mt19937& random) {
  auto pick = [&](auto... values) {
    const int64_t options[] = {static_cast<int64_t>(values)...};
    return options[random() % sizeof...(values)];
  };
  std::vector<Bytes> disks;
  const int diskCount = 1 + static_cast<int>(random() % 12);
  int64_t imageSize = 0;
  for (int d = 0; d < diskCount; ++d) {
    DiskBuilder disk;
    for (int t = 0; t < 8; ++t) {
      if (random() % 4 == 0) continue;
      Track track;
      const int records = static_cast<int>(pick(1, 3, 16, 40, 300));
      const int period = static_cast<int>(pick(1, 2, 4, 16));
      for (int k = 0; k < records; ++k) {
        SectorRecord r;
        r.C = static_cast<uint8_t>(t / 2 + pick(0, 0, 0, 1));
        r.H = static_cast<uint8_t>(t % 2 + pick(0, 0, 0, 0, 1, 2));
        r.R = static_cast<uint8_t>(pick(k % period + 1, k % period + 1, k % period + 1, 255,
                                        random() % 20));
        r.N = static_cast<uint8_t>(pick(1, 1, 1, 1, 0, 2));
        r.sectorCount = static_cast<uint16_t>(
            pick(records, records, records, 0, 1, 2, 5, 16, 0xFFFF, records - k, random() % 50));
        r.data = Bytes(static_cast<size_t>(pick(0, 0, 256, 128, 16)), 0);
        if (random() % 30 == 0) r.dataSize = static_cast<uint16_t>(random() % 64);
        track.push_back(r);
      }
      disk.track(t, track);
    }
    for (int t = 0; t < 10; ++t) {
      const int choice = static_cast<int>(random() % 8);
      if (choice == 0) disk.trackOffset(t, 688 + 16 * static_cast<int32_t>(random() % 40));
      if (choice == 1 && imageSize > 0) {
        disk.trackOffset(t, static_cast<int32_t>(688 - imageSize + 16 * (random() % 40)));
      }
      if (choice == 2) disk.trackOffset(t, 688 + 8);  // inside a header
    }
    disks.push_back(disk.build());
    imageSize += static_cast<int64_t>(disks.back().size());
  }
  Bytes file = support::concat(disks);
  if (random() % 4 == 0) file.resize(file.size() - random() % (file.size() / 3 + 1));
  return file;
}

TEST(TrackSurveys, EveryTrackOfGeneratedImagesIsSurveyedAsItsOwnWalkSurveysIt) {
  support::ScratchDirectory scratch;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string path = scratch / ("generated" + std::to_string(seed) + ".d88");
    ASSERT_TRUE(support::writeFile(path, generatedImage(random)));
    expectEveryTrackAlike(path);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(TrackSurveys, EveryTrackOfTheCraftedImagesIsSurveyedAsItsOwnWalkSurveysIt) {
  support::ScratchDirectory scratch;
  for (const support::CraftedKindName& kind : support::craftedKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string path = scratch / (std::string(kind.name) + ".d88");
    ASSERT_TRUE(support::writeFile(
        path, support::craftedImage(kind.kind, support::CraftedScale::small())));
    expectEveryTrackAlike(path);
  }
}

// A track of 65,600 records of no data, sectors 1 to 4 over and over, each claiming `count`, or
// with a count of 1 each claiming one of 400 counts from 65,000 on.
Bytes longTrack(uint16_t count) {
  Track track;
  for (int k = 0; k < 65600; ++k) {
    SectorRecord r;
    r.C = 2;
    r.R = static_cast<uint8_t>(k % 4 + 1);
    r.sectorCount = count != 1 ? count : static_cast<uint16_t>(65000 + k * 7 % 400);
    track.push_back(r);
  }
  return DiskBuilder()
      .track(4, track)
      .trackOffset(6, 688 + 16 * 2)       // in the middle of a run
      .trackOffset(8, 688 + 16 * 40000)   // ends with the file
      .trackOffset(10, 688 + 16 * 65530)  // walks no further than 65,535
      .build();
}

TEST(TrackSurveys, LongWalksAreCutAtTheMostRecordsAListingTakesOrEndWithTheFile) {
  support::ScratchDirectory scratch;
  for (const uint16_t count : {uint16_t{1}, uint16_t{0xFFFF}, uint16_t{65534}, uint16_t{0}}) {
    SCOPED_TRACE(count);
    const std::string path = scratch / ("long" + std::to_string(count) + ".d88");
    ASSERT_TRUE(support::writeFile(path, longTrack(count)));
    expectEveryTrackAlike(path);
  }
  surveys.prepare(indexedReader, 0);
  const d88::info::TrackSurvey* cut = surveys.survey(0, 6);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->records, 65535);
  EXPECT_TRUE(cut->walkCut);
  EXPECT_EQ(surveys.survey(0, 8)->records, 25600);
}

TEST(TrackSurveys, AreForgottenForAnotherImageAndNamedOnlyForDisksPrepared) {
  support::ScratchDirectory scratch;
  auto image = [&](const char* name, int records) {
    Track track;
    for (int k = 0; k < records; ++k) {
      SectorRecord record;
      record.C = 2;
      record.R = static_cast<uint8_t>(k + 1);
      record.sectorCount = static_cast<uint16_t>(records);
      record.data = Bytes(256, 0);
      track.push_back(record);
    }
    const std::string path = scratch / name;
    EXPECT_TRUE(support::writeFile(path, DiskBuilder().track(4, track).build()));
    return path;
  };
  ASSERT_TRUE(indexedReader.open(image("three.d88", 3).c_str()));
  surveys.clear();
  surveys.prepare(indexedReader, 0);
  ASSERT_NE(surveys.survey(0, 4), nullptr);
  EXPECT_EQ(surveys.survey(0, 4)->records, 3);
  EXPECT_EQ(surveys.survey(0, 5), nullptr);  // not present
  EXPECT_EQ(surveys.survey(d88::info::TrackSurveys::kDisksAtOnce, 4), nullptr);  // not prepared

  ASSERT_TRUE(indexedReader.open(image("five.d88", 5).c_str()));
  surveys.clear();
  EXPECT_EQ(surveys.survey(0, 4), nullptr);
  surveys.prepare(indexedReader, 0);
  EXPECT_EQ(surveys.survey(0, 4)->records, 5);
}

}  // namespace

TEST(TrackSurveys, AListingOfRunsAlikeCostsAFewLookupsNotOneForEveryRun) {
  // 65,600 records of sectors 1 to 4 over and over, of a cylinder not the track's own: 16,384
  // runs alike in the listing, one group.
  Track track;
  for (int k = 0; k < 65600; ++k) {
    SectorRecord r;
    r.C = 7;
    r.R = static_cast<uint8_t>(k % 4 + 1);
    r.sectorCount = 0xFFFF;
    track.push_back(r);
  }
  support::ScratchDirectory scratch;
  const std::string path = scratch / "alike.d88";
  ASSERT_TRUE(support::writeFile(path, DiskBuilder().track(4, track).build()));
  ASSERT_TRUE(indexedReader.open(path.c_str()));
  surveys.clear();
  surveys.prepare(indexedReader, 0);  // meets the records
  const image::engine::ReaderCounters before = image::engine::Probe::counters(indexedReader);
  surveys.prepare(indexedReader, 0);
  const image::engine::ReaderCounters cost =
      image::engine::Probe::counters(indexedReader).since(before);
  const d88::info::TrackSurvey* survey = surveys.survey(0, 4);
  ASSERT_NE(survey, nullptr);
  // The runs alike, and the last one, sectors 1 to 3, cut by the most records a listing takes.
  ASSERT_EQ(survey->runCount, 2);
  EXPECT_EQ(survey->runs[0].repeats, 65535 / 4);
  EXPECT_EQ(survey->runs[1].lastR, 3);
  EXPECT_EQ(cost.headersDecoded, 0);
  EXPECT_LE(cost.lookups, 16);
}
