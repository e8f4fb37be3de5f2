// The layout of MS-DOS FAT12 on a floppy disk: the BIOS parameter block of its boot sector, the
// FATs of 12-bit entries, the root directory and its 32-byte entries; and the layouts MS-DOS
// gives a disk by its media byte where the boot sector holds no parameter block.
#pragma once

#include <cstdint>

namespace fat12 {

// The fields of the BIOS parameter block, in the boot sector (logical sector 0).
struct BiosParameterBlock {
  static constexpr int32_t kBytesPerSectorOffset = 11;  // 2 bytes
  static constexpr int32_t kSectorsPerClusterOffset = 13;
  static constexpr int32_t kReservedSectorsOffset = 14;  // 2 bytes
  static constexpr int32_t kFatCountOffset = 16;
  static constexpr int32_t kRootEntriesOffset = 17;   // 2 bytes
  static constexpr int32_t kTotalSectorsOffset = 19;  // 2 bytes; 0: the large field holds it
  static constexpr int32_t kMediaOffset = 21;
  static constexpr int32_t kSectorsPerFatOffset = 22;      // 2 bytes
  static constexpr int32_t kSectorsPerTrackOffset = 24;    // 2 bytes
  static constexpr int32_t kHeadsOffset = 26;              // 2 bytes
  static constexpr int32_t kLargeTotalSectorsOffset = 32;  // 4 bytes
  static constexpr int32_t kSize = 36;                     // the bytes the fields take

  int32_t bytesPerSector = 0;
  int32_t sectorsPerCluster = 0;
  int32_t reservedSectors = 0;
  int32_t fatCount = 0;
  int32_t rootEntries = 0;
  int64_t totalSectors = 0;
  int32_t media = 0;
  int32_t sectorsPerFat = 0;
  int32_t sectorsPerTrack = 0;
  int32_t heads = 0;
};

// Decodes the parameter block from the first kSize bytes of a boot sector.
BiosParameterBlock decodeBiosParameterBlock(const unsigned char* bootSector);

// The smallest and largest sector a FAT12 floppy has, and the most clusters FAT12 numbers.
constexpr int32_t kSmallestSector = 128;
constexpr int32_t kLargestSector = 1024;
constexpr int32_t kMostClusters = 4084;  // 4,085 or more make a FAT16 volume
constexpr int32_t kFirstCluster = 2;     // clusters 0 and 1 hold the media byte in the FAT
constexpr int32_t kDirectoryEntrySize = 32;

// The FAT's first bytes on every FAT12 disk: the media byte, then 0xFF 0xFF.
constexpr unsigned char kFatFiller = 0xFF;

// A disk's layout as MS-DOS formats it for a media byte and a geometry: where the boot sector
// holds no parameter block, the geometry the D88 tracks show chooses it.
struct MediaLayout {
  int32_t media;
  int32_t bytesPerSector;
  int32_t sectorsPerTrack;
  int32_t heads;
  int32_t cylinders;
  int32_t reservedSectors;
  int32_t fatCount;
  int32_t sectorsPerFat;
  int32_t rootEntries;
  int32_t sectorsPerCluster;
};

constexpr MediaLayout kMediaLayouts[] = {
    {0xFE, 1024, 8, 2, 77, 1, 2, 2, 192, 1},  // PC-98 2HD, 1.2 MB
    {0xFE, 512, 8, 1, 40, 1, 2, 1, 64, 1},    // 160 KB
    {0xFC, 512, 9, 1, 40, 1, 2, 2, 64, 1},    // 180 KB
    {0xFF, 512, 8, 2, 40, 1, 2, 1, 112, 2},   // 320 KB
    {0xFD, 512, 9, 2, 40, 1, 2, 2, 112, 2},   // 360 KB
    {0xFB, 512, 8, 2, 80, 1, 2, 2, 112, 2},   // 640 KB
    {0xF9, 512, 9, 2, 80, 1, 2, 3, 112, 2},   // 720 KB
    {0xF9, 512, 15, 2, 80, 1, 2, 7, 224, 1},  // 1.2 MB
    {0xF0, 512, 18, 2, 80, 1, 2, 9, 224, 1},  // 1.44 MB
};

// The layout MS-DOS gives media on a disk of sectors of bytesPerSector bytes, sectorsPerTrack a
// track and heads sides; none where it formats no such disk.
const MediaLayout* mediaLayoutFor(int32_t media, int32_t bytesPerSector, int32_t sectorsPerTrack,
                                  int32_t heads);

// The FAT entry of cluster n in a FAT12 table of `size` bytes: 12 bits, of an even cluster the
// low ones of its 3 bytes with the next, of an odd one the high ones; -1 beyond the table.
int32_t fatEntry(const unsigned char* fat, int32_t size, int32_t n);

// FAT entries: 0 free, 0xFF7 a bad cluster, 0xFF8 to 0xFFF the end of a chain.
constexpr int32_t kFreeCluster = 0;
constexpr int32_t kBadCluster = 0xFF7;
constexpr int32_t kEndOfChain = 0xFF8;

}  // namespace fat12
