// Whether a file is a D88 image, judged by the file the reader holds open: a file put under its
// name after it was opened changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "fat12_image.h"
#include "file_system_builder.h"
#include "image_file_fixture.h"
#include "image_judgement.h"
#include "platform_probe.h"
#include "walk_buffers.h"

namespace {

using support::Bytes;

class ImageJudgementTest : public support::ImageFileTest {
 protected:
  std::unique_ptr<walk::WalkBuffers> buffers = std::make_unique<walk::WalkBuffers>();
  std::unique_ptr<fat12::TreeBuffers> tree = std::make_unique<fat12::TreeBuffers>();
};

TEST_F(ImageJudgementTest, IsTakenFromTheOpenFileNotFromItsName) {
  SKIP_WITHOUT_POSIX("a file renamed over one that is open");
  const Bytes disk = support::FileSystemDisk().file({"A", 0, {1}}).build();
  openImage(disk);
  // Another file takes the image's name: the reader reads the one it opened.
  const std::string other = imageFile(Bytes(100, 'x'), "other");
  ASSERT_EQ(std::rename(other.c_str(), (directory / "image.d88").c_str()), 0);
  EXPECT_EQ(image.imageFileSize(), static_cast<int64_t>(disk.size()));
  EXPECT_TRUE(d88::judgeImage(image, *buffers, *tree).isImage);

  // And the other way round: a file that is no image stays none.
  openImage(Bytes(100, 'x'));
  const std::string sound = imageFile(disk, "sound");
  ASSERT_EQ(std::rename(sound.c_str(), (directory / "image.d88").c_str()), 0);
  const d88::ImageJudgement none = d88::judgeImage(image, *buffers, *tree);
  EXPECT_FALSE(none.isImage);
  EXPECT_STREQ(none.whyNot, "the file holds 100 bytes, fewer than a 688-byte disk header");
}

// A FAT12 disk whose header has a track entry outside the disk is an image all the same where a
// file of its volume can be read.
TEST_F(ImageJudgementTest, AFat12FileReadableMakesAnImage) {
  Bytes disk = support::smallFat12Disk();
  support::writeLe32(disk, 0x20 + 4 * 163, 0x7FFFFFF0);  // the last track entry
  openImage(disk);
  EXPECT_TRUE(d88::judgeImage(image, *buffers, *tree).isImage);
}

}  // namespace
