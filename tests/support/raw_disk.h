// A D88 disk of a raw sector image, as a floppy drive reads one: cylinder by cylinder, head by
// head, sectors 1 to sectorsPerTrack of a track in a row; as disk tools such as mtools write them.
#pragma once

#include <cstdint>
#include <functional>

#include "d88_builder.h"

namespace support {

struct RawGeometry {
  int bytesPerSector = 512;
  int sectorsPerTrack = 18;
  int heads = 2;
  int cylinders = 80;
  // A single-sided disk whose cylinders stand at consecutive track indexes, not at every other.
  bool trackPerCylinder = false;
  // The records of each track stored from the highest sector number down.
  bool falling = false;
};

// The disk: every sector of the raw image as a record with its cylinder, head and number, of the
// size code its bytes give, but those `keep` leaves out; bytes past the end of the raw image are
// 0xE5, as a fresh format.
Bytes diskOfRawImage(const Bytes& raw, const RawGeometry& geometry, uint8_t mediaType = 0x20,
                     const std::function<bool(int cylinder, int head, int R)>& keep = {});

}  // namespace support
