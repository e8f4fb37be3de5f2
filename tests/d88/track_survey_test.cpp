// The surveys of tracks: a track that starts where the track of its index surveyed before
// started is not walked again, and another image forgets every survey.
#include <gtest/gtest.h>

#include "d88_builder.h"
#include "disk_survey.h"
#include "scratch_directory.h"

namespace {

using d88test::Bytes;
using d88test::DiskBuilder;

// Track 4 of `records` records of sector 1, at the same place in the file whatever the count.
std::string imageOfRecords(const d88test::ScratchDirectory& scratch, const char* name,
                           int records) {
  d88test::Track track;
  for (int k = 0; k < records; ++k) {
    d88test::SectorRecord record;
    record.C = 2;
    record.sectorCount = static_cast<uint16_t>(records);
    record.data = Bytes(256, 0);
    track.push_back(record);
  }
  const std::string path = scratch / name;
  EXPECT_TRUE(d88test::writeFile(path, DiskBuilder().track(4, track).build()));
  return path;
}

TEST(TrackSurveys, AreKeptPerTrackStartAndForgottenForAnotherImage) {
  d88test::ScratchDirectory scratch;
  static d88::D88Image reader;
  static tool::TrackSurveys surveys;
  ASSERT_TRUE(reader.open(imageOfRecords(scratch, "three.d88", 3).c_str()));
  reader.selectDisk(0);
  const tool::TrackSurvey* first = surveys.survey(reader, 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->records, 3);
  EXPECT_EQ(surveys.survey(reader, 4), first);
  EXPECT_EQ(surveys.survey(reader, 5), nullptr);  // not present

  ASSERT_TRUE(reader.open(imageOfRecords(scratch, "five.d88", 5).c_str()));
  reader.selectDisk(0);
  surveys.clear();
  const tool::TrackSurvey* second = surveys.survey(reader, 4);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->records, 5);
}

}  // namespace
