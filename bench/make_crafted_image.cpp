// Makes the benchmark's crafted images, built to make every sector search walk a long run of
// records: 64 disks whose file tracks all reach, through negative offsets, into one region of
// disk 0 that holds 60,000 records no search matches, followed by the real sectors of every
// track. Each disk has a directory track of its own.
//   make_crafted_image same|scattered OUTPUT
//   same:      every track of every disk starts at the first record of the region, and its
//              records are all alike;
//   scattered: every track of every disk starts at its own record near the front of the region,
//              and its records all have different IDs.
// Either way every directory lists 64 files of 65,534 bytes at scattered clusters, 4,096 files
// and 268 MB in all, and every search passes about 50,000 to 62,000 records before it finds its
// sector. Every record claims 65,535 sectors in its track, so no count ends a walk early.
#include <cstdio>
#include <cstring>
#include <string>

#include "d88_builder.h"
#include "file_system_builder.h"

namespace {

using d88test::Bytes;
using d88test::SectorRecord;

constexpr int kDisks = 64;
constexpr int kFilesPerDisk = 64;
constexpr int kFileSize = 65534;
constexpr int kFillerRecords = 60000;
constexpr int kLastRealTrack = 4 + 255 / 2 + 17;  // the longest file from the last cluster
constexpr uint16_t kLargestCount = 0xFFFF;
constexpr int kSectorSize = 256;
constexpr int kTrackTableOffset = 0x20;
constexpr int kDiskSizeOffset = 0x1C;
constexpr int kDirectoryTrack = 2;

// The directory track of disk d: 64 files at clusters scattered over the disk, a different
// start for every disk.
Bytes directoryTrack(int d) {
  d88test::FileSystemDisk disk;
  for (int j = 0; j < kFilesPerDisk; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02dF%02d", d, j);
    disk.entry(d88test::directoryEntry(name, static_cast<uint8_t>((d * 29 + j * 97) % 256)));
  }
  const Bytes built = disk.build();
  const size_t directoryTrackStart = d88test::kDiskHeaderSize + 2 * 16 * (16 + kSectorSize);
  return Bytes(
      built.begin() + static_cast<std::ptrdiff_t>(directoryTrackStart),
      built.begin() + static_cast<std::ptrdiff_t>(directoryTrackStart + 16 * (16 + kSectorSize)));
}

// The file tracks: at the first sector of every cluster the header of a 65,534-byte file, so
// that a file may start anywhere.
d88test::FileSystemDisk fileSystem() {
  d88test::FileSystemDisk disk;
  const Bytes header = {0x00, kFileSize >> 8, kFileSize & 0xFF, 0x80, 0x00};
  for (int t = 4; t <= kLastRealTrack; ++t) {
    for (const int R : {1, 9}) {
      Bytes sector = d88test::pattern(kSectorSize, static_cast<uint8_t>(t + R));
      std::copy(header.begin(), header.end(), sector.begin());
      disk.write(t, R, sector);
    }
  }
  return disk.tracks(kLastRealTrack + 1);
}

Bytes craftedImage(bool scattered) {
  Bytes region;
  for (int k = 0; k < kFillerRecords; ++k) {
    SectorRecord filler;
    // All alike, or all different; never with size code 1, which every search asks for.
    filler.C = scattered ? static_cast<uint8_t>(k & 0xFF) : 0xFF;
    filler.H = scattered ? static_cast<uint8_t>(k >> 8) : 0xFF;
    filler.R = 0xFF;
    filler.N = 0x7F;
    filler.sectorCount = kLargestCount;
    const Bytes bytes = filler.bytes();
    region.insert(region.end(), bytes.begin(), bytes.end());
  }
  // The real sectors of the file tracks, with the largest count.
  const Bytes real = fileSystem().build();
  const size_t firstFileTrack = d88test::kDiskHeaderSize + 4 * 16 * (16 + kSectorSize);
  for (size_t at = firstFileTrack; at < real.size(); at += 16 + kSectorSize) {
    Bytes record(real.begin() + static_cast<std::ptrdiff_t>(at),
                 real.begin() + static_cast<std::ptrdiff_t>(at + 16 + kSectorSize));
    d88test::writeLe16(record, 4, kLargestCount);
    region.insert(region.end(), record.begin(), record.end());
  }

  Bytes image;
  for (int d = 0; d < kDisks; ++d) {
    Bytes disk(d88test::kDiskHeaderSize, 0);
    const std::string name = "CRAFTED " + std::to_string(d);
    std::memcpy(disk.data(), name.data(), name.size());
    const int64_t diskOffset = static_cast<int64_t>(image.size());
    if (d == 0) disk.insert(disk.end(), region.begin(), region.end());
    d88test::writeLe32(disk, kTrackTableOffset + 4 * kDirectoryTrack,
                       static_cast<int32_t>(disk.size()));
    const Bytes directory = directoryTrack(d);
    disk.insert(disk.end(), directory.begin(), directory.end());
    for (int t = 4; t <= kLastRealTrack; ++t) {
      // Distinct starts for every disk and track, all within the first 10,496 records.
      const int index = d * d88test::kTrackCount + t;
      const int start = scattered ? index * 7919 % (kDisks * d88test::kTrackCount) : 0;
      const int64_t position = d88test::kDiskHeaderSize + int64_t{16} * start;
      d88test::writeLe32(disk, kTrackTableOffset + 4 * static_cast<size_t>(t),
                         static_cast<int32_t>(position - diskOffset));
    }
    d88test::writeLe32(disk, kDiskSizeOffset, static_cast<int32_t>(disk.size()));
    image.insert(image.end(), disk.begin(), disk.end());
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool known =
      argc == 3 && (std::strcmp(argv[1], "same") == 0 || std::strcmp(argv[1], "scattered") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: make_crafted_image same|scattered OUTPUT\n");
    return 1;
  }
  return d88test::writeFile(argv[2], craftedImage(std::strcmp(argv[1], "scattered") == 0)) ? 0 : 1;
}
