// The reader's stream: reads that follow one another without a seek, across its windows, and
// reads anywhere through windows of every size.
#include "image_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "d88_builder.h"
#include "scratch_directory.h"

namespace {

using support::Bytes;

// Byte i of the file is a function of i that repeats only every 65,521 bytes.
Bytes numbered(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i % 65521) * 7 + i / 65521);
  return bytes;
}

TEST(ImageStream, ReadsInARowDeliverConsecutiveBytesAcrossTheBuffer) {
  const support::ScratchDirectory directory;
  const Bytes file = numbered(300 * 1024);
  ASSERT_TRUE(support::writeFile(directory / "image", file));
  image::engine::ImageStream stream;
  ASSERT_TRUE(stream.open((directory / "image").c_str()));

  struct Step {
    int64_t seekTo;  // -1: no seek, go on from where the last read ended
    int32_t count;
  };
  // Reads within the buffer, across its end, far beyond it, back before it, and at the file's end.
  const Step steps[] = {{0, 100},   {-1, 100}, {128 * 1024 - 10, 5}, {-1, 20}, {-1, 70000},
                        {1000, 16}, {-1, 16},  {300 * 1024 - 8, 4},  {-1, 10}};
  int64_t position = 0;
  int64_t deliveredInAll = 0;
  for (const Step& step : steps) {
    if (step.seekTo >= 0) {
      ASSERT_TRUE(stream.seek(step.seekTo));
      position = step.seekTo;
    }
    Bytes got(static_cast<size_t>(step.count), 0xEE);
    const int32_t delivered = stream.read(got.data(), step.count);
    const auto expected = static_cast<int32_t>(
        std::min<int64_t>(step.count, static_cast<int64_t>(file.size()) - position));
    ASSERT_EQ(delivered, expected) << "at " << position;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + delivered, file.begin() + position))
        << "at " << position;
    position += delivered;
    deliveredInAll += delivered;
  }
  // Every byte delivered was read from the file, and the stream read at most twice the bytes it
  // delivered and a least fill for every read.
  EXPECT_GE(stream.bytesRead(), 70000);
  EXPECT_LE(stream.bytesRead(), 2 * deliveredInAll + image::engine::ImageStream::kLeastFill *
                                                         int64_t{std::size(steps)});
}

TEST(ImageStream, ASectorEndingAtTheLastByteIsReadWholeAfterAWindowEndingBeforeIt) {
  const support::ScratchDirectory directory;
  const Bytes file = numbered(1000);
  ASSERT_TRUE(support::writeFile(directory / "image", file));
  image::engine::ImageStream stream;
  stream.limitWindows(image::engine::ImageStream::kLeastWindowSize);
  ASSERT_TRUE(stream.open((directory / "image").c_str()));
  // A view that does not fit its aligned window fills one from its own position: 935 to 999,
  // one byte short of the file's end.
  const unsigned char* viewed = stream.view(935, 64);
  ASSERT_NE(viewed, nullptr);
  EXPECT_TRUE(std::equal(viewed, viewed + 64, file.begin() + 935));
  Bytes sector(256, 0xEE);
  ASSERT_TRUE(stream.seek(1000 - 256));
  ASSERT_EQ(stream.read(sector.data(), 256), 256);
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), file.end() - 256));
  EXPECT_EQ(stream.read(sector.data(), 1), 0);
}

// A read told how much follows from its position takes in that stretch with the one read it
// needs, from the position on and never beyond a window, and the reads of the stretch after it
// cost nothing more; without it a far read takes in the least fill.
TEST(ImageStream, AReadThatExpectsAStretchTakesItInWithOneRead) {
  const support::ScratchDirectory directory;
  const Bytes file = numbered(200 * 1024);
  ASSERT_TRUE(support::writeFile(directory / "image", file));
  constexpr int32_t kSector = 256;
  constexpr int32_t kRecord = kSector + 16;
  struct Case {
    int32_t ahead;
    int64_t read;  // by the first read
  };
  // Without a stretch ahead, far from anything read before, it reads a block; with a stretch
  // ahead, the stretch, or the bytes asked for where they are more.
  const Case cases[] = {{0, image::engine::ImageStream::kLeastFill},
                        {16 * kRecord, 16 * kRecord},
                        {100, kSector},
                        {1 << 20, image::engine::ImageStream::kWindowSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ahead " << c.ahead);
    image::engine::ImageStream stream;
    ASSERT_TRUE(stream.open((directory / "image").c_str()));
    const int64_t at = 50000;  // not aligned to a fill
    Bytes sector(kSector, 0xEE);
    ASSERT_TRUE(stream.seek(at));
    ASSERT_EQ(stream.read(sector.data(), kSector, c.ahead), kSector);
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), file.begin() + at));
    EXPECT_EQ(stream.bytesRead(), c.read);
    if (c.ahead < 16 * kRecord) continue;
    for (int32_t n = 1; n < 16; ++n) {
      ASSERT_TRUE(stream.seek(at + n * kRecord));
      ASSERT_EQ(stream.read(sector.data(), kSector), kSector);
      EXPECT_TRUE(std::equal(sector.begin(), sector.end(), file.begin() + at + n * kRecord));
    }
    EXPECT_EQ(stream.bytesRead(), c.read);
  }
}

// A reader that goes on where a window's stretch ends keeps that window and reads further each
// time: a walk over the headers of records of 144 bytes, 16 bytes of each, reads the file in
// whole windows after a few fills, and sixteen regions read side by side, a sector of each in
// turn, keep a window each.
TEST(ImageStream, ReadsThatGoOnKeepTheirWindowAndReadFurtherEachTime) {
  const support::ScratchDirectory directory;
  const Bytes file = numbered(1 << 20);
  ASSERT_TRUE(support::writeFile(directory / "image", file));
  {
    image::engine::ImageStream stream;
    ASSERT_TRUE(stream.open((directory / "image").c_str()));
    for (int64_t at = 0; at + 16 <= static_cast<int64_t>(file.size()); at += 144) {
      const unsigned char* header = stream.view(at, 16);
      ASSERT_NE(header, nullptr);
      ASSERT_TRUE(std::equal(header, header + 16, file.begin() + at));
    }
    EXPECT_LE(stream.fills(), (1 << 20) / image::engine::ImageStream::kWindowSize + 8);
    EXPECT_LE(stream.bytesRead(), static_cast<int64_t>(file.size()) + 4096);
  }
  {
    image::engine::ImageStream stream;
    ASSERT_TRUE(stream.open((directory / "image").c_str()));
    constexpr int32_t kRegions = 16;
    constexpr int32_t kTracks = 200;
    constexpr int32_t kSector = 256;
    constexpr int64_t kRegionSize = int64_t{kTracks} * (kSector + 16);
    Bytes sector(kSector);
    for (int32_t t = 0; t < kTracks; ++t) {
      for (int32_t r = 0; r < kRegions; ++r) {
        const int64_t at = r * kRegionSize + int64_t{t} * (kSector + 16) + 16;
        ASSERT_TRUE(stream.seek(at));
        ASSERT_EQ(stream.read(sector.data(), kSector), kSector);
        ASSERT_TRUE(std::equal(sector.begin(), sector.end(), file.begin() + at));
      }
    }
    // Each region's stretch, 54 KB, in a few reads, and read once but for its last fill, which
    // may reach into the next region.
    EXPECT_LE(stream.fills(), kRegions * 8);
    EXPECT_LE(stream.bytesRead(),
              kRegions * (kRegionSize + image::engine::ImageStream::kWindowSize));
  }
}

// Reads at random places, near and far, also at the end of the file and past it, through windows
// of every size: each delivers what the file holds there, whichever window held it before.
TEST(ImageStream, ReadsAnywhereDeliverWhatTheFileHoldsThroughWindowsOfEverySize) {
  const support::ScratchDirectory directory;
  const Bytes file = numbered(200 * 1024 + 37);
  ASSERT_TRUE(support::writeFile(directory / "image", file));
  const auto size = static_cast<int64_t>(file.size());
  for (const int32_t window : {image::engine::ImageStream::kLeastWindowSize, 1000,
                               image::engine::ImageStream::kWindowSize}) {
    SCOPED_TRACE(testing::Message() << "windows of " << window);
    image::engine::ImageStream stream;
    stream.limitWindows(window);
    ASSERT_TRUE(stream.open((directory / "image").c_str()));
    std::mt19937 random(3);
    for (int step = 0; step < 3000; ++step) {
      int64_t at = static_cast<int64_t>(random() % (file.size() + 100));
      if (step % 7 == 0) at = size - static_cast<int64_t>(random() % 40);  // at the end
      const auto count = static_cast<int32_t>(random() % (step % 5 == 0 ? 5000 : 300));
      ASSERT_TRUE(stream.seek(at));
      const int64_t expected = std::max<int64_t>(0, std::min<int64_t>(count, size - at));
      if (count <= image::engine::ImageStream::kLeastWindowSize) {
        const unsigned char* viewed = stream.view(at, count);
        ASSERT_EQ(viewed != nullptr, expected == count) << "view at " << at;
        if (viewed != nullptr) {
          ASSERT_TRUE(std::equal(viewed, viewed + count, file.begin() + at)) << "view at " << at;
        }
      }
      // Some reads say a stretch follows, of any length.
      const auto ahead = static_cast<int32_t>(step % 3 == 0 ? random() % 70000 : 0);
      Bytes got(static_cast<size_t>(count), 0xEE);
      ASSERT_EQ(stream.read(got.data(), count, ahead), expected) << "at " << at;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + expected, file.begin() + at)) << "at " << at;
    }
  }
}

}  // namespace
