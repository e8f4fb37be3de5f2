// Makes the seed corpus of the fuzz targets: a few small images, each showing one shape of the
// format the targets should start from.
//   make_seeds DIRECTORY
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "crafted_image.h"
#include "d88_builder.h"
#include "fat12_image.h"
#include "file_system_builder.h"
#include "mtools.h"
#include "overlapping_image.h"
#include "raw_disk.h"
#include "scratch_directory.h"

namespace {

using support::Bytes;
using support::DiskBuilder;
using support::FileSystemDisk;

Bytes smallFileSystem(uint8_t seed) {
  FileSystemDisk disk;
  disk.onlyWrittenSectors();
  disk.file({"TEXT", 0, support::pattern(40, seed), 0x0100});
  disk.file({"LONG", 1, support::pattern(600, seed), 0x8000});
  disk.file({"\x83\x66\x81\x5B", 3, {0x00, 0x0A, 0x0D, 0x1A}, 0xC000});
  disk.file({"SHORT", 4, support::pattern(300, seed), 0, 0xFFFF});
  return disk.build();
}

std::vector<std::pair<std::string, Bytes>> seeds() {
  support::SectorRecord odd;
  odd.sectorCount = 0;
  odd.data = Bytes(16, 0x41);
  support::SectorRecord longSector;
  longSector.R = 2;
  longSector.sectorCount = 3;
  longSector.data = Bytes(512, 0x42);
  support::SectorRecord shortSector;
  shortSector.R = 3;
  shortSector.sectorCount = 3;
  shortSector.data = Bytes(128, 0x43);
  const Bytes oddTracks = DiskBuilder()
                              .name("ODD TRACKS")
                              .track(0, {odd, longSector, shortSector})
                              .track(1, support::standardTrack(1, 4))
                              .trackOffset(3, -688)
                              .build();
  // A file from sector 9 of track 4 on, across side 1 and on to the next cylinder.
  FileSystemDisk crossing;
  crossing.onlyWrittenSectors().file({"CROSS", 1, support::pattern(5000, 5), 0x4000});
  // Larger than the reader's four stream windows of 32 KiB: every sector of 44 tracks.
  FileSystemDisk large;
  large.file({"FIRST", 0, support::pattern(3000, 6)}).file({"FAR", 60, support::pattern(30000, 7)});
  large.tracks(44);
  // Files named as what the walk target keeps in its folder: a link, a directory, a FIFO and
  // the image, each of which d88extract must leave alone.
  FileSystemDisk neighbours;
  neighbours.onlyWrittenSectors();
  const char* const neighbourNames[] = {"LINK", "DIR", "FIFO", "IMAGE", "AFTER"};
  for (uint8_t k = 0; k < 5; ++k) {
    neighbours.file({neighbourNames[k], static_cast<uint8_t>(2 * k), support::pattern(20, k)});
  }
  // Names that d88 extract writes escaped or with a "_": every rule of its names has one.
  FileSystemDisk escaped;
  escaped.onlyWrittenSectors();
  const char* const escapedNames[] = {"50%",   "A/B",  ".",      "CON",
                                      "\x01X", "END.", "AB\x83", "con.txt"};
  for (uint8_t k = 0; k < 8; ++k) {
    escaped.file({escapedNames[k], static_cast<uint8_t>(2 * k), support::pattern(30, k)});
  }
  // A name of every class of the device names and the bytes Windows refuses, each rule once:
  // the numbered devices with every digit, the others, in either case and with an ending.
  FileSystemDisk devices;
  devices.onlyWrittenSectors();
  std::vector<std::string> deviceNames;
  for (const char* device : {"COM", "LPT"}) {
    for (char digit = '1'; digit <= '9'; ++digit)
      deviceNames.push_back(device + std::string(1, digit));
  }
  for (const char* name : {"PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "com9.txt", "lpt1.bas",
                           "Nul.x", "COM0", "LPT10", "..", "A\\B", "A:B", "A*B", "A?B", "A|B"}) {
    deviceNames.push_back(name);
  }
  for (size_t k = 0; k < deviceNames.size(); ++k) {
    devices.file(
        {deviceNames[k], static_cast<uint8_t>(k), support::pattern(10, static_cast<uint8_t>(k))});
  }
  Bytes truncated = smallFileSystem(3);
  truncated.resize(truncated.size() - 300);
  std::vector<std::pair<std::string, Bytes>> seeds = {
      {"empty", {}},
      {"header-only", DiskBuilder().name("HEADER").build()},
      {"file-system", smallFileSystem(1)},
      {"two-disks", support::concat({smallFileSystem(1), smallFileSystem(2)})},
      {"size-zero", support::concat({DiskBuilder().diskSize(0).build()})},
      {"odd-tracks", oddTracks},
      {"truncated", truncated},
      {"crossing-tracks", crossing.build()},
      {"larger-than-the-stream-windows", large.build()},
      {"names-of-the-neighbours", neighbours.build()},
      {"escaped-names", escaped.build()},
      {"device-names", devices.build()},
      {"fat12-small", support::smallFat12Disk()},
      {"fat12-beside-the-design-s", support::concat({support::smallFat12Disk(), smallFileSystem(2)})},
  };
  // The walk target chooses its modes by the input's length, modulo 2 to 7: the file systems
  // again, followed by 1 to 419 bytes after the last disk, so that every mode starts from one.
  for (const char* name : {"file-system", "two-disks", "crossing-tracks", "names-of-the-neighbours",
                           "escaped-names"}) {
    Bytes image;
    for (const auto& seed : seeds) {
      if (seed.first == name) image = seed.second;
    }
    for (size_t extra = 1; extra < 420; extra += 19) {
      Bytes padded = image;
      padded.resize(image.size() + extra, 0);
      seeds.emplace_back(std::string(name) + "-and-" + std::to_string(extra), padded);
    }
  }
  // FAT12 disks mtools makes, where it is installed: the tests' tree on the smaller floppies, one
  // of them without its parameter block.
  if (support::mtoolsAvailable()) {
    support::ScratchDirectory scratch;
    const support::Mtools mtools(scratch.path());
    const support::Bytes small = mtools.tree({"-f", "360"}, 1024);
    seeds.emplace_back("fat12-mtools-360k", support::diskOfRawImage(small, {512, 9, 2, 40}));
    support::Bytes blank = mtools.tree({"-f", "180"}, 512);
    std::fill(blank.begin() + 11, blank.begin() + 62, 0);
    seeds.emplace_back("fat12-mtools-180k-without-its-parameter-block",
                       support::diskOfRawImage(blank, {512, 9, 1, 40}));
    seeds.emplace_back("fat12-mtools-720k", support::diskOfRawImage(
                                                mtools.tree({"-f", "720"}, 1024), {512, 9, 2, 80}));
  }
  // Each kind of image built against a reader that remembers its walks, small enough for an
  // input and large enough for the smallest limits.
  for (const auto& [kind, name] : support::craftedKinds()) {
    seeds.emplace_back(std::string("crafted-") + name,
                       support::craftedImage(kind, support::CraftedScale::small()));
  }
  // Walks that meet where others went before, and chains that merge, with counts near every
  // place a walk meets them.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    seeds.emplace_back("overlapping-" + std::to_string(seed),
                       support::overlappingImage(random).image);
  }
  return seeds;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  for (const auto& [name, bytes] : seeds()) {
    if (!support::writeFile(std::string(argv[1]) + "/" + name + ".d88", bytes)) return 1;
  }
  return 0;
}
