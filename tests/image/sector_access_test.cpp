// Finding sectors by ID, reading runs across tracks and sides, and listing a track's IDs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "image_file_fixture.h"
#include "search_bound.h"

namespace {

using support::Bytes;
using support::concat;
using support::DiskBuilder;
using support::filled;
using support::SectorRecord;
using support::standardTrack;
using support::Track;

// Size code N stands for 128 << N bytes, so the code 1 used by the standard tracks gives 256.
constexpr int32_t kSectorSize = 256;
// Sixteen records, each a 16-byte header followed directly by 256 data bytes, make 4352 bytes.
constexpr size_t kStandardTrackLength = 16 * (16 + 256);

// Every sector of the test disks holds one byte value that names its track and sector.
uint8_t tag(int trackIndex, int R) { return static_cast<uint8_t>(trackIndex * 16 + R); }

// Tags wrap at a byte and repeat every 16 tracks: tag(163, 16) is 2624, stored as 64. A test that
// tells tracks apart by tag must pick tracks whose values do not meet; tag(5, 17) and tag(6, 1)
// are both 97.
Track taggedTrack(int trackIndex, int count = 16) {
  return standardTrack(trackIndex, count, 1,
                       [trackIndex](int R) { return filled(kSectorSize, tag(trackIndex, R)); });
}

// The bytes a run over these (track, R) sectors must deliver.
Bytes taggedSectors(const std::vector<std::pair<int, int>>& sectors) {
  Bytes bytes;
  for (const auto& [t, R] : sectors) {
    const Bytes one = filled(kSectorSize, tag(t, R));
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

// The count is what this one header claims for its track, and the data may be longer or shorter
// than N says. Nothing here makes them agree, which lets tests build contradictory tracks.
SectorRecord record(uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count, Bytes data) {
  return support::sectorRecord(C, H, R, N, count, std::move(data));
}

class SectorAccessTest : public support::ImageFileTest {
 protected:
  // The whole buffer is set back to 0xEE before each call, so bytes left by an earlier read cannot
  // pass for the result of this one. The limit must not exceed the 64 KiB of the buffer.
  int32_t read(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N, int32_t limit) {
    buffer.assign(buffer.size(), 0xEE);
    return image.readSector(trackIndex, C, H, R, N, buffer.data(), limit);
  }
  // Works like read() with the same refill, but the length covers the whole run and may span
  // several sectors and tracks.
  int32_t run(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N, int32_t length) {
    buffer.assign(buffer.size(), 0xEE);
    return image.readSectors(trackIndex, C, H, R, N, buffer.data(), length);
  }
  Bytes head(size_t count) const { return Bytes(buffer.begin(), buffer.begin() + count); }

  // 0xEE marks bytes no call has written; tests look at the byte just behind a result to see that
  // the copy stopped there.
  Bytes buffer = Bytes(64 * 1024, 0xEE);
};

// --- Track lookup -------------------------------------------------------------------------

TEST_F(SectorAccessTest, TrackIndexesOutsideTheTableYieldNothing) {
  selectOnly(DiskBuilder().track(0, taggedTrack(0)).build());
  // The table ends at index 163, so 164 is the first index past it. The two extremes would
  // overflow if an index were scaled to a byte offset before its range is checked.
  for (const int32_t t : {-1, 164, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(read(t, 0, 0, 1, 1, 256), 0) << t;
    EXPECT_EQ(run(t, 0, 0, 1, 1, 256), 0) << t;
    EXPECT_EQ(image.readSectorIds(t, buffer.data(), 64), 0) << t;
  }
}

TEST_F(SectorAccessTest, AnAbsentTrackYieldsNothing) {
  selectOnly(DiskBuilder().track(0, taggedTrack(0)).build());
  // C 0, H 1 is the ID track 1 would carry, so the zero comes from the absent track and not from a
  // mismatched ID.
  EXPECT_EQ(read(1, 0, 1, 1, 1, 256), 0);
  EXPECT_EQ(image.readSectorIds(1, buffer.data(), 64), 0);
}

TEST_F(SectorAccessTest, ATrackAtTheDiskSizeIsReadAndOneBeyondItIsNot) {
  // Track 1 is not written, so track 2 lies directly behind track 0 and starts at the header size
  // plus 4352.
  const int32_t track2 = support::kDiskHeaderSize + static_cast<int32_t>(kStandardTrackLength);
  const auto withSize = [&](int32_t size) {
    return DiskBuilder().track(0, taggedTrack(0)).track(2, taggedTrack(2)).diskSize(size).build();
  };
  // The disk size equals the track's offset here. Only an offset greater than the size makes the
  // track absent, as the second half shows with a size one byte smaller.
  selectOnly(withSize(track2));
  EXPECT_EQ(read(2, 1, 0, 3, 1, 256), 256);
  EXPECT_EQ(head(256), filled(256, tag(2, 3)));

  ASSERT_TRUE(image.open(imageFile(withSize(track2 - 1), "smaller.d88").c_str()));
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_EQ(read(2, 1, 0, 3, 1, 256), 0);
  EXPECT_EQ(image.readSectorIds(2, buffer.data(), 64), 0);
}

TEST_F(SectorAccessTest, ANegativeTrackOffsetMayReachBackIntoTheFile) {
  const Bytes first = DiskBuilder().track(0, taggedTrack(0)).build();
  // The second disk has no track data of its own, only a raw table entry for track 0, so whatever
  // is read through it comes from elsewhere in the file.
  const auto second = [&](int32_t entry) { return DiskBuilder().trackOffset(0, entry).build(); };
  // Also the file position of the second disk's header. Entries count from there: -(length -
  // header size) lands on the header size, where the first disk's track 0 begins, and -(length +
  // 1) lands on -1.
  const auto length = static_cast<int32_t>(first.size());

  // From the second disk's header back to the first disk's track 0.
  openImage(concat({first, second(-(length - support::kDiskHeaderSize))}));
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(read(0, 0, 0, 5, 1, 256), 256);
  EXPECT_EQ(head(256), filled(256, tag(0, 5)));

  // One byte before the start of the file: no such track.
  ASSERT_TRUE(image.open(imageFile(concat({first, second(-(length + 1))}), "before.d88").c_str()));
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);
  EXPECT_EQ(image.readSectorIds(0, buffer.data(), 64), 0);
}

TEST_F(SectorAccessTest, ATrackPositionBeyond32BitOffsetsIsAbsent) {
  const Bytes first = DiskBuilder().track(0, taggedTrack(0)).build();
  // The disk size is raised to INT32_MAX as well, so the size check lets the entry through. Adding
  // the second disk's start then pushes the position past what 32 bits hold.
  openImage(concat({first, DiskBuilder().diskSize(INT32_MAX).trackOffset(0, INT32_MAX).build()}));
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);
  EXPECT_EQ(image.readSectorIds(0, buffer.data(), 64), 0);
}

TEST_F(SectorAccessTest, NoDiskCurrentMeansNothingToRead) {
  openImage(DiskBuilder().track(0, taggedTrack(0)).build());
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);  // opened, nothing selected yet
  ASSERT_TRUE(image.selectDisk(0));
  // The image holds one disk, so index 1 does not exist. Disk 0 was current before this, and the
  // failed call must not leave it selected.
  ASSERT_FALSE(image.selectDisk(1));
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);  // a failed selection leaves no disk
  // Selecting again first makes sure the next zero comes from closing the image and not from the
  // failed selection above.
  ASSERT_TRUE(image.selectDisk(0));
  ASSERT_TRUE(image.open());
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);  // closed
}

// --- Sector search ------------------------------------------------------------------------

TEST_F(SectorAccessTest, TheFirstRecordWithTheWholeIdWins) {
  const Track track = {
      record(0, 0, 1, 1, 4, filled(256, 0x11)),
      record(0, 0, 2, 2, 4, filled(256, 0x22)),  // R = 2 but N = 2
      record(0, 0, 2, 1, 4, filled(256, 0x33)),
      record(0, 0, 2, 1, 4, filled(256, 0x44)),  // the same ID again
  };
  selectOnly(DiskBuilder().track(0, track).build());
  // The search passes the second record, which differs only in N, and stops at the third; the
  // fourth has the same ID and is not reached.
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 256);
  EXPECT_EQ(head(256), filled(256, 0x33));
  EXPECT_EQ(read(0, 0, 0, 2, 2, 256), 256);
  EXPECT_EQ(head(256), filled(256, 0x22));
  EXPECT_EQ(read(0, 0, 0, 1, 2, 256), 0);  // C, H and R match, N does not
  // An ID argument outside a byte's range matches no byte.
  EXPECT_EQ(read(0, 256, 0, 1, 1, 256), 0);
  // Cut down to a byte, 256 and -256 become 0 and 257 becomes 1, which would match the first
  // record. The comparison therefore has to use the full 32-bit arguments.
  EXPECT_EQ(read(0, 0, -256, 1, 1, 256), 0);
  EXPECT_EQ(read(0, 0, 0, 257, 1, 256), 0);
}

TEST_F(SectorAccessTest, TheLimitClipsTheCopy) {
  selectOnly(DiskBuilder().track(0, taggedTrack(0)).build());
  struct Case {
    int32_t limit;
    int32_t result;
  };
  // The result is the smaller of limit and stored size, so 300 still gives 256, and a negative
  // limit gives 0 like a limit of zero.
  for (const Case c : {Case{100, 100}, Case{300, 256}, Case{256, 256}, Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(read(0, 0, 0, 7, 1, c.limit), c.result) << c.limit;
    EXPECT_EQ(head(c.result), filled(c.result, tag(0, 7))) << c.limit;
    EXPECT_EQ(buffer[c.result], 0xEE) << "nothing past the copy, limit " << c.limit;
  }
}

TEST_F(SectorAccessTest, ASectorWithoutDataReadsAsNothing) {
  selectOnly(DiskBuilder()
                 .track(0, {record(0, 0, 1, 1, 2, {}), record(0, 0, 2, 1, 2, filled(256, 9))})
                 .build());
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);
  // The search steps by the stored data size, here 0, so the next header directly behind the empty
  // record is still found.
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 256);
}

TEST_F(SectorAccessTest, ACountOfZeroInTheFirstRecordHidesTheTrack) {
  selectOnly(
      DiskBuilder()
          .track(0, {record(0, 0, 1, 1, 0, filled(256, 1)), record(0, 0, 2, 1, 2, filled(256, 2))})
          .build());
  // The first record would match by ID, yet its count of 0 ends the search before any record is
  // accepted.
  EXPECT_EQ(read(0, 0, 0, 1, 1, 256), 0);
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 0);
}

TEST_F(SectorAccessTest, TheSearchEndsAtTheCountOfTheRecordJustRead) {
  const Track track = {
      record(0, 0, 1, 1, 16, filled(256, 1)),
      record(0, 0, 2, 1, 1, filled(256, 2)),  // says the track holds one sector
      record(0, 0, 3, 1, 16, filled(256, 3)),
  };
  selectOnly(DiskBuilder().track(0, track).build());
  // Record 1 announces 16 sectors, so record 2 is examined and found. Its count of 1 is already
  // used up by then, so the search for sector 3 stops before the third record.
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 256);
  EXPECT_EQ(read(0, 0, 0, 3, 1, 256), 0);
}

TEST_F(SectorAccessTest, DataCutShortByTheEndOfTheFileCountsOnlyWhatArrived) {
  Bytes disk = DiskBuilder().track(0, taggedTrack(0, 2)).build();
  // Takes 56 bytes off the last sector, leaving 200 of its 256.
  disk.resize(disk.size() - 56);
  selectOnly(disk);
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 200);
  EXPECT_EQ(head(200), filled(200, tag(0, 2)));
  EXPECT_EQ(buffer[200], 0xEE);
}

TEST_F(SectorAccessTest, AHeaderCutShortEndsTheSearch) {
  Bytes disk = DiskBuilder().track(0, taggedTrack(0, 3)).build();
  disk.resize(disk.size() - 256 - 8);  // half of the third header is left
  selectOnly(disk);
  EXPECT_EQ(read(0, 0, 0, 2, 1, 256), 256);
  EXPECT_EQ(read(0, 0, 0, 3, 1, 256), 0);
  // Two complete headers give two IDs of four bytes each; the half header adds nothing.
  EXPECT_EQ(image.readSectorIds(0, buffer.data(), 64), 8);
}

// --- Runs ---------------------------------------------------------------------------------

class SectorRunTest : public SectorAccessTest {
 protected:
  void SetUp() override {
    DiskBuilder disk;
    // Tracks 6 to 162 stay absent; a test that runs beyond track 5 finds nothing there.
    for (int t = 0; t < 4; ++t) disk.track(t, taggedTrack(t));
    disk.track(4, taggedTrack(4, 9));   // highest sector 9
    disk.track(5, taggedTrack(5, 20));  // sectors beyond the range
    disk.track(163, taggedTrack(163));  // the last track of the table
    selectOnly(disk.build());
    // A run leaves a track after sector 16 and enters the next at sector 1. Tests that need
    // another range set it themselves.
    image.setSectorRange(1, 16);
  }
};

TEST_F(SectorRunTest, ARunReadsConsecutiveSectors) {
  // Track 2 is side 0 of cylinder 1, hence C 1 and H 0; 2048 bytes are eight sectors, 4 to 11.
  EXPECT_EQ(run(2, 1, 0, 4, 1, 2048), 2048);
  EXPECT_EQ(head(2048),
            taggedSectors({{2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}, {2, 11}}));
}

TEST_F(SectorRunTest, ARunEndsAtAMissingSectorWithTheWholeChunksBefore) {
  // Sector 10 is missing but is not the end of the range, so the run stops there instead of
  // turning to track 5. Sectors 4 to 9 make six chunks.
  EXPECT_EQ(run(4, 2, 0, 4, 1, 2048), 6 * 256);
  EXPECT_EQ(head(6 * 256), taggedSectors({{4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}));
}

TEST_F(SectorRunTest, TheLastChunkIsOnlyWhatRemains) {
  // 305 is one whole sector of 256 bytes and 49 bytes of the next, and a clipped last chunk counts
  // in full.
  EXPECT_EQ(run(0, 0, 0, 4, 1, 305), 305);
  Bytes expected = taggedSectors({{0, 4}});
  const Bytes rest = filled(49, tag(0, 5));
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(head(305), expected);
  EXPECT_EQ(buffer[305], 0xEE);
}

TEST_F(SectorRunTest, ARunTurnsFromSideZeroToSideOneAndOnToTheNextCylinder) {
  std::vector<std::pair<int, int>> sectors = {{0, 16}};
  for (int R = 1; R <= 16; ++R) sectors.push_back({1, R});
  sectors.push_back({2, 1});
  // One sector of track 0, sixteen of track 1 and one of track 2 make 18. The ID looked for
  // changes on the way from C 0, H 0 to C 0, H 1 and then to C 1, H 0.
  EXPECT_EQ(run(0, 0, 0, 16, 1, 18 * 256), 18 * 256);
  EXPECT_EQ(head(18 * 256), taggedSectors(sectors));
}

TEST_F(SectorRunTest, TheSectorRangeSteersWhereARunTurns) {
  image.setSectorRange(3, 8);
  // With the range 3 to 8 the run turns after sector 8, though track 0 goes on to 16, and enters
  // track 1 at sector 3.
  EXPECT_EQ(run(0, 0, 0, 7, 1, 4 * 256), 4 * 256);
  EXPECT_EQ(head(4 * 256), taggedSectors({{0, 7}, {0, 8}, {1, 3}, {1, 4}}));
}

TEST_F(SectorRunTest, ARunThatStartsAboveTheLastSectorStaysOnItsTrack) {
  // Sector 17 is already past the range's last sector, 16, so the run does not turn and just
  // counts up.
  EXPECT_EQ(run(5, 2, 1, 17, 1, 4 * 256), 4 * 256);
  EXPECT_EQ(head(4 * 256), taggedSectors({{5, 17}, {5, 18}, {5, 19}, {5, 20}}));
  // Sector 21 does not exist, so a fifth chunk adds nothing and the run does not move to another
  // track.
  EXPECT_EQ(run(5, 2, 1, 17, 1, 5 * 256), 4 * 256);
}

// Track 163 is side 1 of cylinder 81. After its sector 16 the run would need track 164, outside
// the table, so one chunk is all it returns.
TEST_F(SectorRunTest, ARunEndsPastTheLastTrack) { EXPECT_EQ(run(163, 81, 1, 16, 1, 512), 256); }

TEST_F(SectorRunTest, ALengthOfZeroOrLessReadsNothing) {
  EXPECT_EQ(run(0, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(run(0, 0, 0, 1, 1, -256), 0);
  EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(SectorRunTest, ASizeCodeWithoutAPositiveChunkReadsNothing) {
  // A chunk is 128 << N bytes. N = 23 gives 2^30, the largest that fits; N = 24 gives 2^31, too
  // big for int32_t. Negative codes and those from 32 up are not valid shifts of a 32-bit value at
  // all.
  for (const int32_t N : {-1, 24, 31, 32, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(run(0, 0, 0, 1, N, 256), 0) << N;
  }
}

// The second form of a run says where and why it stopped: at the sector it could not read whole,
// with the size its header gives it, or nowhere where it read whole.
TEST_F(SectorAccessTest, ARunSaysWhereAndWhyItStopped) {
  using Stop = image::D88Image::RunStop;
  Track hidden = taggedTrack(1);
  hidden[0].sectorCount = 0;
  Track shortSector = taggedTrack(2);
  shortSector[2].data = filled(100, 0x33);
  Track cut = taggedTrack(3);
  DiskBuilder disk;
  disk.track(0, taggedTrack(0, 9)).track(1, hidden).track(2, shortSector).track(3, cut);
  Bytes built = disk.build();
  built.resize(built.size() - 200);  // the image ends inside sector 16 of track 3
  selectOnly(built);
  image.setSectorRange(1, 16);
  struct Case {
    int32_t t, R, length;
    Stop stop;
    int32_t stopTrack, stopR, dataSize;
  } const cases[] = {
      {0, 1, 9 * 256, Stop::None, 0, 0, 256},
      {0, 4, 2048, Stop::SectorMissing, 0, 10, 0},
      {1, 1, 256, Stop::TrackHidden, 1, 1, 0},
      {2, 1, 2048, Stop::SectorShort, 2, 3, 100},
      {3, 14, 1024, Stop::ImageEnds, 3, 16, 256},
      {5, 1, 256, Stop::TrackAbsent, 5, 1, 0},
      {0, 1, 0, Stop::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "track " << c.t << " from " << c.R);
    image::D88Image::RunEnd end;
    buffer.assign(buffer.size(), 0xEE);
    const int32_t got =
        image.readSectors(c.t, c.t / 2, c.t % 2, c.R, 1, buffer.data(), c.length, end);
    EXPECT_EQ(got, run(c.t, c.t / 2, c.t % 2, c.R, 1, c.length));
    EXPECT_EQ(end.stop, c.stop);
    EXPECT_EQ(end.trackIndex, c.stopTrack);
    EXPECT_EQ(end.R, c.stopR);
    EXPECT_EQ(end.dataSize, c.dataSize);
  }
}

// Where a run enters a track whose sectors follow one another, the one read of the file it needs
// takes in the data and headers of the sectors it wants there, and its other sectors cost none.
TEST_F(SectorAccessTest, ARunTakesInWhatItWantsOfATrackWithOneRead) {
  DiskBuilder disk;
  disk.track(0, taggedTrack(0));
  // Large sectors far apart, whose reads leave none of track 0 in the stream's windows.
  for (int t = 1; t <= 8; ++t) disk.track(t, {record(0, 0, 1, 7, 1, filled(16 * 1024, 0))});
  selectOnly(disk.build());
  image.setSectorRange(1, 16);
  for (const int32_t sectors : {16, 5}) {
    SCOPED_TRACE(testing::Message() << sectors << " sectors");
    ASSERT_EQ(run(0, 0, 0, 1, 1, sectors * kSectorSize), sectors * kSectorSize);  // answers kept
    for (int t = 1; t <= 8; ++t) ASSERT_EQ(read(t, 0, 0, 1, 7, 16 * 1024), 16 * 1024);
    const int64_t before = image::engine::Probe::counters(image).bytesRead;
    ASSERT_EQ(run(0, 0, 0, 1, 1, sectors * kSectorSize), sectors * kSectorSize);
    EXPECT_EQ(image::engine::Probe::counters(image).bytesRead - before,
              sectors * (16 + kSectorSize));
  }
}

TEST_F(SectorAccessTest, TheLargestSizeCodeReadsItsSector) {
  // Size code 23 stands for a chunk of 1 GiB while the record stores 10 bytes. The requested
  // length of 10 clips the chunk, so the sector counts as complete.
  selectOnly(DiskBuilder().track(0, {record(0, 0, 1, 23, 1, filled(10, 7))}).build());
  EXPECT_EQ(run(0, 0, 0, 1, 23, 10), 10);
  EXPECT_EQ(head(10), filled(10, 7));
}

TEST_F(SectorAccessTest, ShortAndLongSectorsInARun) {
  const Track track = {
      record(0, 0, 1, 1, 4, filled(512, 1)),  // longer than its size code says
      record(0, 0, 2, 1, 4, filled(256, 2)),
      record(0, 0, 3, 1, 4, filled(128, 3)),  // shorter than its size code says
      record(0, 0, 4, 1, 4, filled(256, 4)),
  };
  selectOnly(DiskBuilder().track(0, track).build());
  // Sector 1 gives only the 256 bytes of its size code and sector 2 gives 256. Sector 3 delivers
  // 128 of 256, which ends the run: its bytes are copied but not counted, and sector 4 is not
  // read.
  EXPECT_EQ(run(0, 0, 0, 1, 1, 1024), 512);
  Bytes expected = concat({filled(256, 1), filled(256, 2), filled(128, 3)});
  EXPECT_EQ(head(expected.size()), expected);  // the short sector lies behind the counted bytes
}

TEST_F(SectorAccessTest, ARunEndsAtASectorCutShortByTheEndOfTheFile) {
  Bytes disk = DiskBuilder().track(0, taggedTrack(0, 3)).build();
  disk.resize(disk.size() - 1);
  selectOnly(disk);
  // Sector 3 has 255 bytes left. A single read would count them, but a run counts only chunks that
  // arrived whole.
  EXPECT_EQ(run(0, 0, 0, 1, 1, 3 * 256), 2 * 256);
}

// --- A large image, read in any order -----------------------------------------------------

// Sector data that differs between every two sectors of a disk.
Bytes uniqueSector(int trackIndex, int R) {
  Bytes bytes(kSectorSize);
  for (int i = 0; i < kSectorSize; ++i) {
    // Bytes step by 13 modulo the prime 251, so a value recurs only after 251 bytes and a copy
    // from a slightly wrong offset shows. Track 1, sector 1 begins 38, 51, 64.
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((trackIndex * 31 + R * 7 + i * 13) % 251);
  }
  return bytes;
}

TEST_F(SectorAccessTest, EverySectorOfALargeImageReadsTheSameInAnyOrder) {
  DiskBuilder builder;
  for (int t = 0; t < support::kTrackCount; ++t) {
    builder.track(t, standardTrack(t, 16, 1, [t](int R) { return uniqueSector(t, R); }));
  }
  const Bytes disk = builder.build();
  openImage(concat({disk, disk}));
  ASSERT_EQ(image.diskCount(), 2);
  // With the second copy selected, every track position must include the length of the first disk.
  ASSERT_TRUE(image.selectDisk(1));

  std::vector<std::pair<int, int>> order;
  for (int t = 0; t < support::kTrackCount; ++t) {
    for (int R = 1; R <= 16; ++R) order.push_back({t, R});
  }
  std::vector<std::pair<int, int>> backwards(order.rbegin(), order.rend());
  std::vector<std::pair<int, int>> scattered = order;
  // The fixed seed gives the same scattered order on each execution, so a failure can be repeated.
  uint32_t state = 12345;
  // Each position from the last down to 1 is swapped with one at or before it, so every sector
  // stays in the list exactly once.
  for (size_t i = scattered.size() - 1; i > 0; --i) {
    state = state * 1103515245u + 12345u;
    std::swap(scattered[i], scattered[state % (i + 1)]);
  }
  // All three orders go through the same open image, so whatever the reader keeps from one pass is
  // in play during the next.
  for (const auto* sequence : {&order, &backwards, &scattered}) {
    for (const auto& [t, R] : *sequence) {
      // Even track indexes are side 0 and odd ones side 1, so t / 2 is the cylinder and t % 2 the
      // side.
      ASSERT_EQ(read(t, t / 2, t % 2, R, 1, 256), 256) << t << "/" << R;
      ASSERT_EQ(head(256), uniqueSector(t, R)) << t << "/" << R;
    }
  }

  // One run over the whole disk.
  Bytes whole(order.size() * kSectorSize);
  image.setSectorRange(1, 16);
  ASSERT_EQ(image.readSectors(0, 0, 0, 1, 1, whole.data(), static_cast<int32_t>(whole.size())),
            static_cast<int32_t>(whole.size()));
  // A run goes through side 0, side 1 and then the next cylinder, which is ascending track index,
  // so chunk i belongs to order[i].
  for (size_t i = 0; i < order.size(); ++i) {
    const Bytes sector(whole.begin() + static_cast<std::ptrdiff_t>(i * kSectorSize),
                       whole.begin() + static_cast<std::ptrdiff_t>((i + 1) * kSectorSize));
    ASSERT_EQ(sector, uniqueSector(order[i].first, order[i].second)) << i;
  }
}

// --- ID listing ---------------------------------------------------------------------------

TEST_F(SectorAccessTest, TheIdsOfATrackInStorageOrderAsTheBufferHolds) {
  Track track = taggedTrack(3);
  // Sectors 1 and 6 trade places, so storage order differs from numeric order and a sorted listing
  // would fail.
  std::swap(track[0], track[5]);
  selectOnly(DiskBuilder().track(3, track).build());
  Bytes expected;
  for (const SectorRecord& r : track) expected.insert(expected.end(), {r.C, r.H, r.R, r.N});

  struct Case {
    int32_t length;
    int32_t result;
  };
  // Only whole four-byte IDs are written: 10 bytes hold two, so the result is 8, and 3 bytes hold
  // none. A length of 100 still gives 64, all sixteen IDs.
  for (const Case c :
       {Case{64, 64}, Case{100, 64}, Case{10, 8}, Case{3, 0}, Case{0, 0}, Case{-4, 0}}) {
    buffer.assign(buffer.size(), 0xEE);
    EXPECT_EQ(image.readSectorIds(3, buffer.data(), c.length), c.result) << c.length;
    EXPECT_EQ(head(c.result), Bytes(expected.begin(), expected.begin() + c.result)) << c.length;
    EXPECT_EQ(buffer[c.result], 0xEE) << c.length;
  }
}

TEST_F(SectorAccessTest, ACountOfZeroDoesNotEndTheIdListing) {
  const Track track = {
      record(0, 0, 1, 1, 0, filled(16, 1)),
      record(0, 0, 2, 1, 0, filled(16, 2)),
      record(0, 0, 3, 1, 3, {}),  // the third entry written, and the count says three
      record(0, 0, 4, 1, 0, {}),
  };
  selectOnly(DiskBuilder().track(0, track).build());
  // Unlike the sector search, the listing goes past counts of 0. It stops after the third ID
  // because that record's count of 3 equals the entries written, so sector 4 is left out.
  EXPECT_EQ(image.readSectorIds(0, buffer.data(), 64), 12);
  EXPECT_EQ(head(12), Bytes({0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 3, 1}));
  EXPECT_EQ(image.readSectorIds(0, buffer.data(), 8), 8);
}

}  // namespace

namespace {

// Takes every record of a listing walk, as the reader hands its stretches out.
class LeadingHeaders final : public image::ListingWalker {
 public:
  bool span(const image::ListingSpan& span) override {
    for (int32_t k = 0; k < span.size(); ++k) headers.push_back(span.header(k));
    return true;
  }

  std::vector<image::D88SectorHeader> headers;
};

// Takes the first stretch of a listing walk and wants no more.
class FirstStretch final : public image::ListingWalker {
 public:
  bool span(const image::ListingSpan& span) override {
    taken = span.size();
    return false;
  }

  int32_t taken = 0;
};

TEST_F(SectorAccessTest, ListedHeadersCarryEveryFieldAsStoredAlsoWhenTakenAgain) {
  // Records of counts and data sizes all different; listed once from the file, and again from
  // what the reader kept of them.
  image::engine::ReaderLimits limits;
  limits.listingIndexes = true;
  image::engine::Probe::limit(image, limits);
  Track track;
  for (int k = 0; k < 6; ++k) {
    track.push_back(record(static_cast<uint8_t>(3 + k), 1, static_cast<uint8_t>(k + 1),
                           static_cast<uint8_t>(k % 4), static_cast<uint16_t>(100 + k),
                           Bytes(static_cast<size_t>(10 + 7 * k), 0)));
  }
  selectOnly(DiskBuilder().track(5, track).build());
  for (int pass = 0; pass < 2; ++pass) {
    LeadingHeaders listed;
    ASSERT_EQ(image.walkListing(5, listed), 6) << pass;
    ASSERT_EQ(listed.headers.size(), 6u) << pass;
    const std::vector<image::D88SectorHeader>& headers = listed.headers;
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(std::vector<int>({headers[k].id.C, headers[k].id.H, headers[k].id.R,
                                  headers[k].id.N, headers[k].sectorCount, headers[k].dataSize}),
                std::vector<int>({3 + k, 1, k + 1, k % 4, 100 + k, 10 + 7 * k}))
          << "pass " << pass << ", record " << k;
    }
  }
}

TEST_F(SectorAccessTest, AListingDecodesOnlyTheRecordsItLists) {
  // Records met for the first time, taken ahead of the walker in stretches: never past the record
  // whose count ends the listing, nor past the most a listing takes, and only a few for a walker
  // that wants no more than the first stretch.
  struct Case {
    int32_t records;
    int32_t endsAt;  // the record whose count equals the records listed with it; 0: none
    int32_t listed;
  };
  const Case cases[] = {Case{3000, 1000, 1000}, Case{3000, 1, 1}, Case{3000, 65, 65},
                        Case{65600, 0, image::kMostListedRecords}};
  // The product's pool, and pools of seven and of 3,000 records, past which the walk goes on
  // record by record, in stretches longer than one handed on, and which start over.
  for (const int32_t pool : {image::engine::RecordChains::kCapacity, 7, 3000}) {
    for (const Case c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.records << " records, ending at " << c.endsAt << ", a pool of " << pool);
      Track track;
      for (int32_t k = 1; k <= c.records; ++k) {
        track.push_back(record(0, 0, static_cast<uint8_t>(k), 1,
                               k == c.endsAt ? static_cast<uint16_t>(k) : 0xFFFF, {}));
      }
      image::engine::ReaderLimits limits;
      limits.records = pool;
      limits.listingIndexes = true;
      image::engine::Probe::limit(image, limits);
      selectOnly(DiskBuilder().track(0, track).build());
      image::engine::ReaderCounters before = image::engine::Probe::counters(image);
      LeadingHeaders listed;
      EXPECT_EQ(image.walkListing(0, listed), c.listed);
      ASSERT_EQ(static_cast<int32_t>(listed.headers.size()), c.listed);
      for (int32_t k = 0; k < c.listed; ++k) {
        ASSERT_EQ(listed.headers[k].id.R, track[k].R) << k;
        ASSERT_EQ(listed.headers[k].sectorCount, track[k].sectorCount) << k;
      }
      EXPECT_EQ(image::engine::Probe::counters(image).since(before).headersDecoded, c.listed);

      image::engine::Probe::limit(image, limits);
      selectOnly(DiskBuilder().track(0, track).build());
      before = image::engine::Probe::counters(image);
      FirstStretch first;
      image.walkListing(0, first);
      EXPECT_LE(first.taken, image::engine::RecordChains::kLeastTakenAhead + 1);
      EXPECT_EQ(image::engine::Probe::counters(image).since(before).headersDecoded, first.taken);
    }
  }
}

}  // namespace
