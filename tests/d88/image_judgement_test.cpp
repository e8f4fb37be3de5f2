// Whether a file is a D88 image, judged by the file the reader holds open: a file put under its
// name after it was opened changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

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
};

TEST_F(ImageJudgementTest, IsTakenFromTheOpenFileNotFromItsName) {
  SKIP_WITHOUT_POSIX("a file renamed over one that is open");
  const Bytes disk = support::FileSystemDisk().file({"A", 0, {1}}).build();
  openImage(disk);
  // Another file takes the image's name: the reader reads the one it opened.
  const std::string other = imageFile(Bytes(100, 'x'), "other");
  ASSERT_EQ(std::rename(other.c_str(), (directory / "image.d88").c_str()), 0);
  EXPECT_EQ(image.imageFileSize(), static_cast<int64_t>(disk.size()));
  EXPECT_TRUE(d88::judgeImage(image, *buffers).isImage);

  // And the other way round: a file that is no image stays none.
  openImage(Bytes(100, 'x'));
  const std::string sound = imageFile(disk, "sound");
  ASSERT_EQ(std::rename(sound.c_str(), (directory / "image.d88").c_str()), 0);
  const d88::ImageJudgement none = d88::judgeImage(image, *buffers);
  EXPECT_FALSE(none.isImage);
  EXPECT_STREQ(none.whyNot, "the file holds 100 bytes, fewer than a 688-byte disk header");
}

}  // namespace
