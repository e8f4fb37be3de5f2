// The reader's stream: reads that follow one another without a seek, across its buffer.
#include "image_stream.h"

#include <gtest/gtest.h>

#include "d88_builder.h"
#include "scratch_directory.h"

namespace {

using d88test::Bytes;

// Byte i of the file is a function of i that repeats only every 65,521 bytes.
Bytes numbered(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i % 65521) * 7 + i / 65521);
  return bytes;
}

TEST(ImageStream, ReadsInARowDeliverConsecutiveBytesAcrossTheBuffer) {
  const d88test::ScratchDirectory directory;
  const Bytes file = numbered(300 * 1024);
  ASSERT_TRUE(d88test::writeFile(directory / "image", file));
  d88::ImageStream stream;
  ASSERT_TRUE(stream.open((directory / "image").c_str()));

  struct Step {
    int64_t seekTo;  // -1: no seek, go on from where the last read ended
    int32_t count;
  };
  // Reads within the buffer, across its end, far beyond it, back before it, and at the file's end.
  const Step steps[] = {{0, 100},   {-1, 100}, {128 * 1024 - 10, 5}, {-1, 20}, {-1, 70000},
                        {1000, 16}, {-1, 16},  {300 * 1024 - 8, 4},  {-1, 10}};
  int64_t position = 0;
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
  }
}

}  // namespace
