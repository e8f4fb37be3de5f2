// FAT12 volumes on D88 disks made from the raw images mtools formats: recognised by their
// parameter block, and without one by their media byte and the disk's geometry, their sectors
// found by cylinder, head and number, and a file's bytes read along its chain of clusters.
#include "fat12_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fat12_layout.h"
#include "file_system_builder.h"
#include "image_file_fixture.h"
#include "platform_probe.h"
#include "process_runner.h"
#include "raw_disk.h"

namespace {

using support::Bytes;

// A geometry mformat formats, and the layout MS-DOS gives it.
struct Geometry {
  const char* what;
  std::vector<std::string> mformat;
  support::RawGeometry raw;
  fat12::MediaLayout layout;
};

const Geometry kGeometries[] = {
    {"PC-98 2HD",
     {"-t", "77", "-h", "2", "-s", "8", "-S", "3", "-c", "1", "-r", "6", "-m", "0xfe"},
     {1024, 8, 2, 77},
     {0xFE, 1024, 8, 2, 77, 1, 2, 2, 192, 1}},
    {"1.44 MB", {"-f", "1440"}, {512, 18, 2, 80}, {0xF0, 512, 18, 2, 80, 1, 2, 9, 224, 1}},
    {"720 KB", {"-f", "720"}, {512, 9, 2, 80}, {0xF9, 512, 9, 2, 80, 1, 2, 3, 112, 2}},
    {"640 KB",
     {"-t", "80", "-h", "2", "-s", "8"},
     {512, 8, 2, 80},
     {0xFB, 512, 8, 2, 80, 1, 2, 2, 112, 2}},
    {"360 KB", {"-f", "360"}, {512, 9, 2, 40}, {0xFD, 512, 9, 2, 40, 1, 2, 2, 112, 2}},
    {"180 KB", {"-f", "180"}, {512, 9, 1, 40}, {0xFC, 512, 9, 1, 40, 1, 2, 2, 64, 1}},
    {"180 KB, a cylinder a track index",
     {"-f", "180"},
     {512, 9, 1, 40, true},
     {0xFC, 512, 9, 1, 40, 1, 2, 2, 64, 1}},
};

constexpr int kFileSize = 5000;  // several clusters on every geometry

class Fat12VolumeTest : public support::ImageFileTest {
 protected:
  // Runs an mtools command on the raw image in the scratch folder.
  bool mtools(const std::string& command, std::vector<std::string> arguments) {
    support::ProcessOptions options;
    options.environment = {{"MTOOLS_SKIP_CHECK", "1"}, {"MTOOLSRC", "/dev/null"}, {"TZ", "UTC"}};
    arguments.insert(arguments.begin(), command);
    return support::runProcess("/usr/bin/" + command, arguments, options).exitStatus == 0;
  }

  // The raw image mformat makes of the geometry, with DATA.BIN copied onto it.
  Bytes formatted(const Geometry& geometry) {
    const std::string raw = directory / "raw.img";
    std::remove(raw.c_str());
    std::vector<std::string> arguments = {"-C", "-i", raw};
    arguments.insert(arguments.end(), geometry.mformat.begin(), geometry.mformat.end());
    arguments.push_back("::");
    EXPECT_TRUE(mtools("mformat", arguments)) << geometry.what;
    const std::string file = directory / "data.bin";
    EXPECT_TRUE(support::writeFile(file, support::pattern(kFileSize, 7)));
    EXPECT_TRUE(mtools("mcopy", {"-i", raw, file, "::DATA.BIN"})) << geometry.what;
    const std::string bytes = support::readWholeFile(raw);
    return Bytes(bytes.begin(), bytes.end());
  }

  // The bytes of DATA.BIN read from the volume as DOS reads them: its root directory entry, and
  // the clusters its FAT chains from the first one.
  Bytes dataFile(const fat12::Volume& volume) {
    const int32_t bytes = volume.bytesPerSector;
    std::vector<unsigned char> fat(static_cast<size_t>(volume.sectorsPerFat * bytes));
    for (int32_t s = 0; s < volume.sectorsPerFat; ++s) {
      EXPECT_EQ(fat12::readLogicalSector(image, volume, volume.reservedSectors + s,
                                         fat.data() + s * bytes),
                bytes);
    }
    std::vector<unsigned char> sector(static_cast<size_t>(bytes));
    int32_t cluster = -1;
    int32_t size = 0;
    for (int32_t s = 0; s < volume.rootSectors() && cluster < 0; ++s) {
      fat12::readLogicalSector(image, volume, volume.firstRootSector() + s, sector.data());
      for (int32_t e = 0; e < bytes / fat12::kDirectoryEntrySize; ++e) {
        const unsigned char* entry = sector.data() + e * fat12::kDirectoryEntrySize;
        if (std::string(reinterpret_cast<const char*>(entry), 11) != "DATA    BIN") continue;
        cluster = entry[26] | entry[27] << 8;
        size = entry[28] | entry[29] << 8 | entry[30] << 16;
      }
    }
    Bytes contents;
    for (int32_t steps = 0; cluster >= fat12::kFirstCluster && cluster < fat12::kBadCluster &&
                            steps < fat12::kMostClusters;
         ++steps) {
      for (int32_t s = 0; s < volume.sectorsPerCluster; ++s) {
        fat12::readLogicalSector(image, volume, volume.firstSectorOf(cluster) + s, sector.data());
        contents.insert(contents.end(), sector.begin(), sector.end());
      }
      cluster = fat12::fatEntry(fat.data(), static_cast<int32_t>(fat.size()), cluster);
    }
    contents.resize(static_cast<size_t>(std::min<size_t>(contents.size(), size)));
    return contents;
  }

  void expectLayout(const fat12::Volume& volume, const Geometry& g, bool fromParameterBlock) {
    const std::string what = std::string(g.what) + (fromParameterBlock ? "" : ", no BPB");
    EXPECT_EQ(volume.fromParameterBlock, fromParameterBlock) << what;
    EXPECT_EQ(volume.media, g.layout.media) << what;
    EXPECT_EQ(volume.bytesPerSector, g.layout.bytesPerSector) << what;
    EXPECT_EQ(volume.sectorsPerTrack, g.layout.sectorsPerTrack) << what;
    EXPECT_EQ(volume.heads, g.layout.heads) << what;
    EXPECT_EQ(volume.reservedSectors, g.layout.reservedSectors) << what;
    EXPECT_EQ(volume.fatCount, g.layout.fatCount) << what;
    EXPECT_EQ(volume.sectorsPerFat, g.layout.sectorsPerFat) << what;
    EXPECT_EQ(volume.rootEntries, g.layout.rootEntries) << what;
    EXPECT_EQ(volume.sectorsPerCluster, g.layout.sectorsPerCluster) << what;
    EXPECT_EQ(volume.totalSectors,
              static_cast<int64_t>(g.layout.cylinders) * g.layout.heads * g.layout.sectorsPerTrack)
        << what;
  }
};

TEST_F(Fat12VolumeTest, EveryFloppyGeometryIsRecognisedWithAndWithoutItsParameterBlock) {
  if (!support::kPosix || !std::filesystem::exists("/usr/bin/mformat")) {
    GTEST_SKIP() << "mtools makes the images, on POSIX systems";
  }
  for (const Geometry& g : kGeometries) {
    Bytes raw = formatted(g);
    for (const bool withParameterBlock : {true, false}) {
      // Without one, as early disks are: bytes 11 to 61 of the boot sector blank.
      if (!withParameterBlock) std::fill(raw.begin() + 11, raw.begin() + 62, 0);
      openImage(support::diskOfRawImage(raw, g.raw));
      ASSERT_TRUE(image.selectDisk(0));
      fat12::Volume volume;
      ASSERT_TRUE(fat12::recognise(image, volume)) << g.what << withParameterBlock;
      expectLayout(volume, g, withParameterBlock);
      EXPECT_EQ(dataFile(volume), support::pattern(kFileSize, 7)) << g.what << withParameterBlock;
    }
  }
}

TEST(Fat12Layout, EntriesOfEvenAndOddClustersTakeTheirOwnTwelveBits) {
  // Entries 0 to 5: F0 FF FF 03 40 00 FF 6F 00 holds FF0 FFF 003 004 FFF 006.
  const unsigned char fat[] = {0xF0, 0xFF, 0xFF, 0x03, 0x40, 0x00, 0xFF, 0x6F, 0x00};
  const int32_t expected[] = {0xFF0, 0xFFF, 0x003, 0x004, 0xFFF, 0x006};
  for (int32_t n = 0; n < 6; ++n) EXPECT_EQ(fat12::fatEntry(fat, sizeof fat, n), expected[n]) << n;
  EXPECT_EQ(fat12::fatEntry(fat, sizeof fat, 6), -1);  // beyond the table
  EXPECT_EQ(fat12::fatEntry(fat, sizeof fat, -1), -1);
}

// Disks that hold no FAT12: the design's file system, a blank disk, parameter blocks of zero or
// huge fields whose media byte no FAT starts with, a FAT of an unknown media byte.
TEST_F(Fat12VolumeTest, DisksWithoutFat12AreNotTakenForIt) {
  support::RawGeometry geometry{512, 9, 2, 80};
  Bytes zeros(737280, 0);
  Bytes huge = zeros;
  std::fill(huge.begin() + 11, huge.begin() + 36, 0xFF);
  Bytes unknownMedia = zeros;
  unknownMedia[512] = 0xF1;
  unknownMedia[513] = unknownMedia[514] = 0xFF;
  Bytes withoutFat = zeros;
  withoutFat[11] = 0x00, withoutFat[12] = 0x02, withoutFat[13] = 2, withoutFat[14] = 1;
  withoutFat[16] = 2, withoutFat[17] = 112, withoutFat[19] = 0xA0, withoutFat[20] = 0x05;
  withoutFat[21] = 0xF9, withoutFat[22] = 3, withoutFat[24] = 9, withoutFat[26] = 2;
  const struct {
    const char* what;
    Bytes disk;
  } cases[] = {
      {"the design's file system", support::FileSystemDisk().file({"A", 0, {1}}).build()},
      {"a blank disk", support::DiskBuilder().build()},
      {"zeros", support::diskOfRawImage(zeros, geometry)},
      {"huge fields", support::diskOfRawImage(huge, geometry)},
      {"an unknown media byte", support::diskOfRawImage(unknownMedia, geometry)},
      {"a sound parameter block over no FAT", support::diskOfRawImage(withoutFat, geometry)},
  };
  for (const auto& c : cases) {
    openImage(c.disk);
    ASSERT_TRUE(image.selectDisk(0));
    fat12::Volume volume;
    EXPECT_FALSE(fat12::recognise(image, volume)) << c.what;
  }
}

}  // namespace
