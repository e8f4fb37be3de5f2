// d88 export: each disk's sectors as a raw image in cylinder, head and sector order, what is
// missing filled and said, and the promises of d88 extract about files that were there before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::ProcessResult;
using support::textLines;

// The byte every sector (cylinder, head, R) holds in these disks.
uint8_t byteOf(int cylinder, int head, int R) {
  return static_cast<uint8_t>(cylinder * 32 + head * 16 + R);
}

// A disk of `cylinders` cylinders of two heads (the last of head 0 alone where lastHeadless),
// 8 sectors of 512 bytes a track, each sector filled with byteOf.
support::DiskBuilder diskOf(int cylinders, bool lastHeadless = false) {
  support::DiskBuilder disk;
  for (int t = 0; t < 2 * cylinders - (lastHeadless ? 1 : 0); ++t) {
    disk.track(t, support::standardTrack(t, 8, 2, [t](int R) {
                 return support::filled(512, byteOf(t / 2, t % 2, R));
               }));
  }
  return disk;
}

// The raw image of such a disk; a sector of the last cylinder's missing head holds E5.
Bytes rawOf(int cylinders, bool lastHeadless = false) {
  Bytes raw;
  for (int c = 0; c < cylinders; ++c) {
    for (int h = 0; h < 2; ++h) {
      const bool absent = lastHeadless && c == cylinders - 1 && h == 1;
      for (int R = 1; R <= 8; ++R) raw.resize(raw.size() + 512, absent ? 0xE5 : byteOf(c, h, R));
    }
  }
  return raw;
}

class ExportTest : public support::ToolRunTest {
 protected:
  ProcessResult exportIt(const std::string& image, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"export"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(image);
    return runD88(arguments);
  }
  Bytes rawIn(const std::string& path) { return contentsOf(work.path() / path); }
};

TEST_F(ExportTest, EachDiskIsItsSectorsInOrder) {
  const std::string image =
      imagePath(support::concat({diskOf(3).build(), diskOf(2, true).build()}));
  const ProcessResult result = exportIt(image, {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput,
            textLines("disk00.img  24576 bytes: 3 cylinders, 2 heads, 8 sectors of 512 bytes\n"
                      "disk01.img  16384 bytes: 2 cylinders, 2 heads, 8 sectors of 512 bytes\n"
                      "2 raw images, 40960 bytes into out\n"));
  EXPECT_TRUE(rawIn("out/disk00.img") == rawOf(3));
  EXPECT_TRUE(rawIn("out/disk01.img") == rawOf(2, true));

  // The folder named after the image, as d88 extract names it; --disk takes one.
  const ProcessResult one = exportIt(image, {"--disk=1"});
  EXPECT_EQ(one.exitStatus, 0) << one.standardError;
  EXPECT_TRUE(fs::exists(work.path() / "image/disk01.img"));
  EXPECT_FALSE(fs::exists(work.path() / "image/disk00.img"));
  const ProcessResult none = exportIt(image, {"--disk=5", "-C", "none"});
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_EQ(none.standardError, textLines("d88: " + image + ": no disk 5: the image holds 2\n"));
}

TEST_F(ExportTest, WhatIsMissingIsFilledAndSaid) {
  support::DiskBuilder disk = diskOf(2);
  // Track 1 without sector 3 and with sector 5 of 256 bytes; track 2 absent.
  support::Track track =
      support::standardTrack(1, 8, 2, [](int R) { return support::filled(512, byteOf(0, 1, R)); });
  track.erase(track.begin() + 2);
  track[3].data.resize(256);
  disk.track(1, track);
  disk.trackOffset(2, 0);
  const std::string image = imagePath(disk.build());
  const ProcessResult result = exportIt(image, {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 2);
  const std::string prefix = "d88: " + image + ": disk00.img: ";
  EXPECT_EQ(result.standardError,
            textLines(prefix + "cylinder 0, head 1, sector 3: missing, filled with E5\n" + prefix +
                      "cylinder 0, head 1, sector 5: of another size, filled with E5\n" + prefix +
                      "cylinder 1, head 0, sectors 1-8: track absent, filled with E5\n"));
  Bytes expected = rawOf(2);
  std::fill(expected.begin() + (8 + 2) * 512, expected.begin() + (8 + 3) * 512, 0xE5);
  std::fill(expected.begin() + (8 + 4) * 512, expected.begin() + (8 + 5) * 512, 0xE5);
  std::fill(expected.begin() + 16 * 512, expected.begin() + 24 * 512, 0xE5);
  EXPECT_TRUE(rawIn("out/disk00.img") == expected);
}

TEST_F(ExportTest, AFileThereBeforeIsKeptUnlessAskedAndTheImageNeverReplaced) {
  const std::string image = imagePath(diskOf(2).build());
  fs::create_directories(work.path() / "out");
  ASSERT_TRUE(support::writeFile((work.path() / "out/disk00.img").string(), {'o', 'l', 'd'}));
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
    bool replaced;
  } cases[] = {
      {{}, 2, "disk00.img: exists, kept: -o replaces it\n", false},
      {{"-n"}, 0, "", false},
      {{"-l", "-o"}, 0, "", false},
      {{"-o"}, 0, "", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"-C", "out"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = exportIt(image, arguments);
    EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
    EXPECT_EQ(result.standardError, c.err.empty() ? "" : textLines("d88: " + image + ": " + c.err));
    EXPECT_EQ(rawIn("out/disk00.img") == rawOf(2), c.replaced);
  }
  // The image itself under the name: never replaced, -o or not.
  const fs::path inside = work.path() / "out/disk00.img";
  ASSERT_TRUE(support::writeFile(inside.string(), diskOf(2).build()));
  const ProcessResult itself = exportIt(inside.string(), {"-o", "-C", "out"});
  EXPECT_EQ(itself.exitStatus, 2);
  EXPECT_EQ(itself.standardError,
            textLines("d88: " + inside.string() +
                      ": disk00.img: exists, kept: it may not be replaced\n"));
  EXPECT_TRUE(rawIn("out/disk00.img") == diskOf(2).build());
  EXPECT_EQ(fs::directory_iterator(work.path() / "out")->path().filename(), "disk00.img");
}

}  // namespace
