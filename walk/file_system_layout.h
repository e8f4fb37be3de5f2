// The layout of the file system on the disks the tool reads: 256-byte sectors numbered 1 to 16
// on two sides, a directory of 64 entries at track index 2, sectors 4 to 11, and files that start
// at a cluster of half a track with a 5-byte header.
#pragma once

#include <cstdint>

namespace walk {

constexpr int32_t kSectorSizeCode = 1;  // N = 1: 256-byte sectors
constexpr int32_t kSectorSize = 256;
constexpr int32_t kFirstSector = 1;
constexpr int32_t kLastSector = 16;

// Track index 2 is cylinder 1, head 0.
constexpr int32_t kDirectoryTrack = 2;
constexpr int32_t kDirectoryFirstSector = 4;
constexpr int32_t kDirectoryEntryCount = 64;

// One 32-byte entry of the directory.
struct DirectoryEntry {
  static constexpr int32_t kSize = 32;
  static constexpr int32_t kFileNameOffset = 0;
  static constexpr int32_t kFileNameSize = 8;
  static constexpr int32_t kStartClusterOffset = 14;
  static constexpr unsigned char kEndOfDirectory = 0xFF;  // in byte 0
  static constexpr unsigned char kNameEnd = 0x20;         // a space ends the name

  unsigned char fileName[kFileNameSize] = {};
  uint8_t startCluster = 0;
};

constexpr int32_t kDirectorySize = kDirectoryEntryCount * DirectoryEntry::kSize;  // 2048
// A host name: at most the 8 bytes of an entry's name, and a terminating zero byte.
constexpr int32_t kHostNameCapacity = DirectoryEntry::kFileNameSize + 1;

// The 5 bytes at the start of every file; its numbers are big-endian.
struct FileHeader {
  static constexpr int32_t kSize = 5;
  static constexpr int32_t kFileSizeOffset = 1;
  static constexpr int32_t kMemoryOffsetOffset = 3;
  // A stored size of 0xFFFF stands for 256 bytes.
  static constexpr int32_t kStoredShortFile = 0xFFFF;
  static constexpr int32_t kShortFileSize = 0x0100;

  int32_t fileSize = 0;      // content bytes after the header, 0 to 65,534
  int32_t memoryOffset = 0;  // shown in the listing only
};

// Where a cluster begins: two clusters of 8 sectors per track, from track index 4 on.
struct ClusterLocation {
  static constexpr int32_t kFirstTrack = 4;
  static constexpr int32_t kClustersPerTrack = 2;
  static constexpr int32_t kSectorsPerCluster = 8;

  int32_t trackIndex = 0;  // cylinder * 2 + head
  int32_t C = 0;
  int32_t H = 0;
  int32_t R = 0;
};

DirectoryEntry decodeDirectoryEntry(const unsigned char* bytes);
// Decodes the header of a file, with a stored size of 0xFFFF taken as 256.
FileHeader decodeFileHeader(const unsigned char* bytes);
ClusterLocation locateCluster(uint8_t cluster);

}  // namespace walk
