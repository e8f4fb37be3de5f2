/*
 * Lays out a FAT12 volume in a zero-filled buffer: parameter block, both FATs, root directory,
 * then file data. The k constants fix where each area starts, and the helpers turn FAT and cluster
 * numbers into byte offsets from them. A file is consistent only when its FAT chain, its filled
 * clusters and its directory entry agree, and smallFat12RawImage sets these three by hand.
 * smallFat12Disk passes the finished image on for wrapping.
 */
#include "fat12_image.h"

#include <cstring>
#include <string>

#include "file_system_builder.h"
#include "raw_disk.h"

namespace support {

namespace {

constexpr int kSectorBytes = 512;
constexpr int kReserved = 1;
constexpr int kFats = 2;
constexpr int kSectorsPerFat = 3;
constexpr int kRootEntries = 112;
constexpr int kSectorsPerCluster = 2;
constexpr int kTotalSectors = 1440;
constexpr int kRootSector = kReserved + kFats * kSectorsPerFat;
// The root directory takes 112 * 32 / 512 = 7 whole sectors, so data starts at sector 7 + 7 = 14.
// A root entry count that doesn't fill whole sectors would be rounded down here.
constexpr int kDataSector = kRootSector + kRootEntries * 32 / kSectorBytes;
constexpr int kClusterBytes = kSectorsPerCluster * kSectorBytes;

// Writes the entry to both FAT copies, at bytes 512 and 2048, so that they stay identical.
void setFat(Bytes& raw, int n, int value) {
  for (int copy = 0; copy < kFats; ++copy) {
    setFat12Entry(raw, static_cast<size_t>((kReserved + copy * kSectorsPerFat) * kSectorBytes), n,
                  value);
  }
}

// A 32-byte entry: the 11 bytes of its 8.3 name, attributes, first cluster and size.
void entry(Bytes& raw, size_t at, const char* name, uint8_t attributes, int cluster, int size) {
  // Exactly 11 bytes are copied, without a terminator, so name must already be padded with spaces
  // and have no dot.
  std::memcpy(&raw[at], name, 11);
  raw[at + 11] = attributes;
  raw[at + 22] = 0x20, raw[at + 23] = 0x7B;  // 15:25:00
  raw[at + 24] = 0x6E, raw[at + 25] = 0x16;  // 1991-03-14
  raw[at + 26] = static_cast<uint8_t>(cluster & 0xFF);
  raw[at + 27] = static_cast<uint8_t>(cluster >> 8);
  for (int k = 0; k < 4; ++k) raw[at + 28 + k] = static_cast<uint8_t>(size >> (8 * k));
}

// The VFAT part of a long name of at most 13 characters, ASCII, for the short name.
void longNamePart(Bytes& raw, size_t at, const std::string& name, const char* shortName) {
  // The checksum ties the long name to its short entry: rotate right by one bit, add the next
  // byte, wrap at 256. It must be taken over the same 11 bytes that the short entry stores.
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) {
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<uint8_t>(shortName[i]));
  }
  const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  raw[at] = 0x41;  // the last part, and the first
  raw[at + 11] = 0x0F;
  raw[at + 13] = sum;
  // "Read me.txt" has 11 characters, so unit 11 is the 0x0000 terminator and unit 12 is 0xFFFF
  // padding. A name of 13 characters gets neither.
  for (int k = 0; k < 13; ++k) {
    const int unit = k < static_cast<int>(name.size())    ? static_cast<uint8_t>(name[k])
                     : k == static_cast<int>(name.size()) ? 0x0000
                                                          : 0xFFFF;
    raw[at + offsets[k]] = static_cast<uint8_t>(unit & 0xFF);
    raw[at + offsets[k] + 1] = static_cast<uint8_t>(unit >> 8);
  }
}

// Copies at most one cluster of bytes, starting at from; what the source doesn't cover stays as it
// was. Data clusters count from 2, so cluster 5 starts at sector 14 + 3 * 2 = 20.
void fill(Bytes& raw, int cluster, const Bytes& bytes, size_t from) {
  const size_t at =
      static_cast<size_t>((kDataSector + (cluster - 2) * kSectorsPerCluster) * kSectorBytes);
  for (size_t i = 0; i < static_cast<size_t>(kClusterBytes) && from + i < bytes.size(); ++i) {
    raw[at + i] = bytes[from + i];
  }
}

}  // namespace

// Two entries share three bytes, so each write must keep the neighbour's four bits. Entry 2 starts
// at byte 3 and takes the low half of byte 4; entry 3 takes the high half of byte 4 and all of
// byte 5.
void setFat12Entry(Bytes& raw, size_t fatOffset, int n, int value) {
  const size_t at = fatOffset + static_cast<size_t>(n) * 3 / 2;
  if (n % 2 == 0) {
    raw[at] = static_cast<uint8_t>(value & 0xFF);
    raw[at + 1] = static_cast<uint8_t>((raw[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
  } else {
    raw[at] = static_cast<uint8_t>((raw[at] & 0x0F) | ((value & 0x0F) << 4));
    raw[at + 1] = static_cast<uint8_t>(value >> 4);
  }
}

Bytes smallFat12RawImage() {
  Bytes raw(static_cast<size_t>(kTotalSectors) * kSectorBytes, 0);
  const uint8_t block[] = {0xEB,
                           0x3C,
                           0x90,
                           'D',
                           '8',
                           '8',
                           'T',
                           'E',
                           'S',
                           'T',
                           ' ',
                           0x00,
                           0x02,
                           kSectorsPerCluster,
                           kReserved,
                           0x00,
                           kFats,
                           kRootEntries,
                           0x00,
                           kTotalSectors & 0xFF,
                           kTotalSectors >> 8,
                           0xF9,
                           kSectorsPerFat,
                           0x00,
                           9,
                           0,
                           2,
                           0};
  std::memcpy(raw.data(), block, sizeof block);
  // Entries 0 and 1 are reserved; the low byte of entry 0 repeats the media byte 0xF9 of the
  // block.
  setFat(raw, 0, 0xFF9);
  setFat(raw, 1, 0xFFF);
  // README.TXT: clusters 2, 5, 3; a folder DOCS at 4 holding NOTE.TXT at 6.
  const Bytes readme = pattern(3 * kClusterBytes - 100, 1);
  // The chain 2, 5, 3 runs out of order, so a reader that takes clusters in sequence gets wrong
  // contents. The file's 2972 bytes leave the last 100 of cluster 3 zero.
  setFat(raw, 2, 5);
  setFat(raw, 5, 3);
  setFat(raw, 3, 0xFFF);
  setFat(raw, 4, 0xFFF);
  setFat(raw, 6, 0xFFF);
  fill(raw, 2, readme, 0);
  fill(raw, 5, readme, kClusterBytes);
  fill(raw, 3, readme, 2 * kClusterBytes);
  const size_t root = static_cast<size_t>(kRootSector) * kSectorBytes;
  entry(raw, root, "SMALL FAT12", 0x08, 0, 0);  // the label
  // A long name part must come directly before its short entry.
  longNamePart(raw, root + 32, "Read me.txt", "README~1TXT");
  entry(raw, root + 64, "README~1TXT", 0x20, 2, static_cast<int>(readme.size()));
  entry(raw, root + 96, "DOCS       ", 0x10, 4, 0);
  entry(raw, root + 128,
        "\xE5"
        "ONE    BIN",
        0x20, 7, 10);  // deleted
  const size_t docs = static_cast<size_t>(kDataSector + 2 * kSectorsPerCluster) * kSectorBytes;
  entry(raw, docs, ".          ", 0x10, 4, 0);
  // Cluster 0 stands for the root directory as the parent.
  entry(raw, docs + 32, "..         ", 0x10, 0, 0);
  entry(raw, docs + 64, "NOTE    TXT", 0x20, 6, 5);
  fill(raw, 6, Bytes{'n', 'o', 't', 'e', '\n'}, 0);
  return raw;
}

Bytes smallFat12Disk() { return diskOfRawImage(smallFat12RawImage(), {512, 9, 2, 80}); }

}  // namespace support
