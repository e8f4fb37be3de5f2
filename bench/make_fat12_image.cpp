// Makes the FAT12 images of the benchmark, 64 PC-98 2HD disks of MS-DOS FAT12 each (1,024-byte
// sectors, 8 a track, 2 heads, 77 cylinders, a parameter block):
//   make_fat12_image full OUTPUT      four folders of 15 files of 20,000 bytes on every disk,
//                                     which fill it;
//   make_fat12_image looping OUTPUT   every file's chain coming back to itself after two
//                                     clusters (each file claims 1,000,000 bytes), every folder
//                                     leading back to the root or to itself.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "fat12_image.h"
#include "file_system_builder.h"
#include "raw_disk.h"

namespace {

using support::Bytes;

constexpr int kDisks = 64;
constexpr int kBytesPerSector = 1024;
constexpr int kSectorsPerTrack = 8;
constexpr int kHeads = 2;
constexpr int kCylinders = 77;
constexpr int kTotalSectors = kSectorsPerTrack * kHeads * kCylinders;  // 1,232
constexpr int kReserved = 1;
constexpr int kFats = 2;
constexpr int kSectorsPerFat = 2;
constexpr int kRootEntries = 192;
constexpr int kEntrySize = 32;
constexpr int kRootSectors = kRootEntries * kEntrySize / kBytesPerSector;      // 6
constexpr int kFirstData = kReserved + kFats * kSectorsPerFat + kRootSectors;  // 11
constexpr uint8_t kMedia = 0xFE;
constexpr int kEndOfChain = 0xFFF;

void le16(Bytes& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void le32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A formatted volume: its parameter block, two FATs with their first entries, an empty root.
Bytes formatted() {
  Bytes raw(static_cast<size_t>(kTotalSectors) * kBytesPerSector, 0);
  raw[0] = 0xEB;
  raw[1] = 0x3C;
  raw[2] = 0x90;
  std::memcpy(&raw[3], "BENCH   ", 8);
  le16(raw, 11, kBytesPerSector);
  raw[13] = 1;  // sectors per cluster
  le16(raw, 14, kReserved);
  raw[16] = kFats;
  le16(raw, 17, kRootEntries);
  le16(raw, 19, kTotalSectors);
  raw[21] = kMedia;
  le16(raw, 22, kSectorsPerFat);
  le16(raw, 24, kSectorsPerTrack);
  le16(raw, 26, kHeads);
  raw[510] = 0x55;
  raw[511] = 0xAA;
  for (int f = 0; f < kFats; ++f) {
    const size_t fat = static_cast<size_t>(kReserved + f * kSectorsPerFat) * kBytesPerSector;
    raw[fat] = kMedia;
    raw[fat + 1] = 0xFF;
    raw[fat + 2] = 0xFF;
  }
  return raw;
}

// Sets a FAT entry in both FATs.
void link(Bytes& raw, int cluster, int next) {
  for (int f = 0; f < kFats; ++f) {
    support::setFat12Entry(
        raw, static_cast<size_t>(kReserved + f * kSectorsPerFat) * kBytesPerSector, cluster, next);
  }
}

size_t sectorOf(int cluster) {
  return static_cast<size_t>(kFirstData + cluster - 2) * kBytesPerSector;
}

// A directory entry at `at`: an 8.3 name of 11 bytes, its attributes, first cluster and size.
void entry(Bytes& raw, size_t at, const char* name, uint8_t attributes, int cluster,
           uint32_t size) {
  std::memcpy(&raw[at], name, 11);
  raw[at + 11] = attributes;
  le16(raw, at + 22, 0x6000);                           // 12:00:00
  le16(raw, at + 24, (1994 - 1980) << 9 | 3 << 5 | 4);  // 1994-03-04
  le16(raw, at + 26, cluster);
  le32(raw, at + 28, size);
}

constexpr size_t kRoot = static_cast<size_t>(kReserved + kFats * kSectorsPerFat) * kBytesPerSector;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;

Bytes fullVolume(int disk) {
  constexpr int kFolders = 4;
  constexpr int kFilesPerFolder = 15;
  constexpr uint32_t kFileSize = 20000;
  constexpr int kFileClusters = (kFileSize + kBytesPerSector - 1) / kBytesPerSector;
  Bytes raw = formatted();
  int next = 2;
  for (int f = 0; f < kFolders; ++f) {
    char name[12];
    std::snprintf(name, sizeof name, "FOLDER%d    ", f);
    const int folder = next++;
    link(raw, folder, kEndOfChain);
    entry(raw, kRoot + static_cast<size_t>(f) * kEntrySize, name, kDirectory, folder, 0);
    entry(raw, sectorOf(folder), ".          ", kDirectory, folder, 0);
    entry(raw, sectorOf(folder) + kEntrySize, "..         ", kDirectory, 0, 0);
    for (int j = 0; j < kFilesPerFolder; ++j) {
      std::snprintf(name, sizeof name, "F%02dD%02d  BIN", j, disk);
      const int first = next;
      for (int c = 0; c < kFileClusters; ++c) {
        link(raw, next, c + 1 == kFileClusters ? kEndOfChain : next + 1);
        const Bytes bytes = support::pattern(kBytesPerSector, static_cast<uint8_t>(disk + j + c));
        std::memcpy(&raw[sectorOf(next)], bytes.data(), bytes.size());
        ++next;
      }
      entry(raw, sectorOf(folder) + static_cast<size_t>(2 + j) * kEntrySize, name, kArchive, first,
            kFileSize);
    }
  }
  return raw;
}

Bytes loopingVolume(int disk) {
  Bytes raw = formatted();
  // A folder whose chain comes back to itself, which lists itself as a folder of its own.
  const int folder = 2;
  link(raw, folder, folder);
  entry(raw, kRoot, "SELF       ", kDirectory, folder, 0);
  entry(raw, sectorOf(folder), "AGAIN      ", kDirectory, folder, 0);
  entry(raw, sectorOf(folder) + kEntrySize, "ROOT       ", kDirectory, 0, 0);
  // The other entries of the root: files whose chains loop after two clusters, and folders
  // leading back to the root.
  int next = 3;
  for (int k = 1; k < kRootEntries; ++k) {
    char name[12];
    const size_t at = kRoot + static_cast<size_t>(k) * kEntrySize;
    if (k % 2 == 0) {
      std::snprintf(name, sizeof name, "BACK%03d    ", k);
      entry(raw, at, name, kDirectory, 0, 0);
      continue;
    }
    std::snprintf(name, sizeof name, "L%03dD%02d BIN", k, disk);
    link(raw, next, next + 1);
    link(raw, next + 1, next);
    entry(raw, at, name, kArchive, next, 1000000);
    next += 2;
  }
  return raw;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 || (std::strcmp(argv[1], "full") != 0 && std::strcmp(argv[1], "looping") != 0)) {
    std::fprintf(stderr, "usage: make_fat12_image full|looping OUTPUT\n");
    return 1;
  }
  const bool full = std::strcmp(argv[1], "full") == 0;
  std::vector<Bytes> disks;
  for (int d = 0; d < kDisks; ++d) {
    disks.push_back(support::diskOfRawImage(full ? fullVolume(d) : loopingVolume(d),
                                            {kBytesPerSector, kSectorsPerTrack, kHeads, kCylinders},
                                            0x20));
  }
  return support::writeFile(argv[2], support::concat(disks)) ? 0 : 1;
}
