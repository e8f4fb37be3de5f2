// A FAT12 volume on the current disk of a D88 reader: its layout, from the parameter block of its
// boot sector or, where that holds none, from its media byte and the geometry its D88 tracks
// show; and its logical sectors, each found by its ID in the track of its cylinder and head.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_layout.h"

namespace fat12 {

// What the tracks of a disk show of its geometry: the sectors of track 0 and which track
// indexes hold the heads and cylinders.
struct TrackGeometry {
  int32_t bytesPerSector = 0;   // of track 0's first sector
  int32_t sizeCode = 0;         // its N
  int32_t sectorsPerTrack = 0;  // the sector numbers 1, 2, ... in a row on track 0
  int32_t heads = 0;            // 2 where track index 1 holds head 1
  int32_t cylinders = 0;        // up to the highest track present
  // A single-sided disk whose cylinders stand at consecutive track indexes, not at every other.
  bool trackPerCylinder = false;
};

struct Volume {
  TrackGeometry tracks;
  bool fromParameterBlock = false;  // else from the media byte and the tracks' geometry
  int32_t media = 0;
  int32_t bytesPerSector = 0;
  int32_t sizeCode = 0;  // N of its sectors
  int32_t sectorsPerTrack = 0;
  int32_t heads = 0;
  int32_t sectorsPerCluster = 0;
  int32_t reservedSectors = 0;
  int32_t fatCount = 0;
  int32_t sectorsPerFat = 0;
  int32_t rootEntries = 0;
  int64_t totalSectors = 0;

  int64_t firstRootSector() const {
    return reservedSectors + static_cast<int64_t>(fatCount) * sectorsPerFat;
  }
  int32_t rootSectors() const {
    return (rootEntries * kDirectoryEntrySize + bytesPerSector - 1) / bytesPerSector;
  }
  int64_t firstDataSector() const { return firstRootSector() + rootSectors(); }
  // The clusters of the data area, numbered from 2.
  int64_t clusterCount() const {
    return sectorsPerCluster == 0 ? 0 : (totalSectors - firstDataSector()) / sectorsPerCluster;
  }
  // The first logical sector of cluster n (2 and up).
  int64_t firstSectorOf(int32_t cluster) const {
    return firstDataSector() + static_cast<int64_t>(cluster - kFirstCluster) * sectorsPerCluster;
  }
};

// The geometry the current disk's tracks show.
TrackGeometry trackGeometry(image::D88Image& reader);

// Recognises FAT12 on the current disk into volume: a consistent parameter block whose media
// byte the first FAT holds, or, with none, a first FAT of a known media byte and 0xFF 0xFF on a
// disk of the geometry MS-DOS formats for it. False where the disk holds no FAT12 volume.
bool recognise(image::D88Image& reader, Volume& volume);

// Where a logical sector stands on the disk: its D88 track and the ID it is found by.
struct SectorPlace {
  int32_t trackIndex = 0;
  int32_t cylinder = 0;
  int32_t head = 0;
  int32_t R = 0;
};

// The place of logical sector `sector` of the volume: cylinder sector / (sectors per track x
// heads), head (sector / sectors per track) mod heads, sector number sector mod sectors per
// track + 1. False where it lies beyond the tracks a D88 disk holds.
bool placeOfLogicalSector(const Volume& volume, int64_t sector, SectorPlace& place);

// Reads logical sector `sector` of the volume, at its place, into buffer, which holds
// volume.bytesPerSector bytes. Returns the bytes read, 0 to bytesPerSector.
int32_t readLogicalSector(image::D88Image& reader, const Volume& volume, int64_t sector,
                          unsigned char* buffer);

}  // namespace fat12
