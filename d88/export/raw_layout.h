// The layout of a disk as a raw image: its cylinders from 0 to the highest its tracks hold, each
// with the heads its tracks show, each track the disk's usual count of sectors of its usual size
// (the most common on its tracks), numbered from its usual first sector number.
#pragma once

#include <cstdint>

#include "d88_image.h"

namespace d88::exporting {

struct RawLayout {
  int32_t cylinders = 0;
  int32_t heads = 0;
  int32_t sectorsPerTrack = 0;
  int32_t firstSector = 1;  // the number of each track's first sector
  int32_t sizeCode = 0;     // N
  // The highest track index present: a last cylinder of one head is filled out after it.
  int32_t lastTrack = -1;
  int32_t sectorBytes() const { return 128 << sizeCode; }
  // A single-sided disk whose cylinders stand at consecutive track indexes, not at every other.
  bool trackPerCylinder = false;
  int64_t bytes() const {
    return static_cast<int64_t>(cylinders) * heads * sectorsPerTrack * sectorBytes();
  }
  // The track index of a cylinder and head.
  int32_t trackIndex(int32_t cylinder, int32_t head) const {
    return trackPerCylinder ? cylinder : 2 * cylinder + head;
  }
};

// The layout of the current disk; no cylinders where it has no track.
RawLayout rawLayoutOf(image::D88Image& reader);

}  // namespace d88::exporting
