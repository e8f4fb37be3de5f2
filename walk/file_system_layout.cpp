/*
 * Turns raw directory and header bytes into structs, and a cluster number into the place on the
 * disk where it begins. The decoders read fixed offsets without a length check, so the caller must
 * supply at least 15 bytes of an entry and 5 of a header.
 */
#include "file_system_layout.h"

#include <cstring>

namespace walk {

namespace {

int32_t readBe16(const unsigned char* bytes) {
  return (static_cast<int32_t>(bytes[0]) << 8) | static_cast<int32_t>(bytes[1]);
}

}  // namespace

DirectoryEntry decodeDirectoryEntry(const unsigned char* bytes) {
  DirectoryEntry entry;
  std::memcpy(entry.fileName, bytes + DirectoryEntry::kFileNameOffset,
              DirectoryEntry::kFileNameSize);
  entry.startCluster = bytes[DirectoryEntry::kStartClusterOffset];
  return entry;
}

FileHeader decodeFileHeader(const unsigned char* bytes) {
  FileHeader header;
  const int32_t stored = readBe16(bytes + FileHeader::kFileSizeOffset);
  header.fileSize = stored == FileHeader::kStoredShortFile ? FileHeader::kShortFileSize : stored;
  header.memoryOffset = readBe16(bytes + FileHeader::kMemoryOffsetOffset);
  return header;
}

ClusterLocation locateCluster(uint8_t cluster) {
  ClusterLocation location;
  // Cluster 5 gives track index 4 + 5 / 2 = 6, so C 3, H 0, and R 1 + 8 * 1 = 9.
  location.trackIndex = ClusterLocation::kFirstTrack + cluster / ClusterLocation::kClustersPerTrack;
  location.C = location.trackIndex / 2;
  location.H = location.trackIndex % 2;
  location.R = kFirstSector +
               ClusterLocation::kSectorsPerCluster * (cluster % ClusterLocation::kClustersPerTrack);
  return location;
}

}  // namespace walk
