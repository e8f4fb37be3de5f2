/*
 * Cuts a flat sector image into tracks of D88 records and hands them to a disk builder, track by
 * track. Each sector's place in the image follows from its cylinder, head and number, so leaving
 * one out does not move the others.
 */
#include "raw_disk.h"

#include <algorithm>

namespace support {

namespace {

constexpr uint8_t kFormatFiller = 0xE5;
constexpr int kSmallestSector = 128;

// The smallest code whose sector holds the bytes: 512 is 128 shifted twice, so 2.
uint8_t sizeCodeOf(int bytesPerSector) {
  uint8_t N = 0;
  while ((kSmallestSector << N) < bytesPerSector) ++N;
  return N;
}

}  // namespace

Bytes diskOfRawImage(const Bytes& raw, const RawGeometry& geometry, uint8_t mediaType,
                     const std::function<bool(int cylinder, int head, int R)>& keep) {
  DiskBuilder disk;
  disk.mediaType(mediaType);
  const uint8_t N = sizeCodeOf(geometry.bytesPerSector);
  const size_t sectorBytes = static_cast<size_t>(geometry.bytesPerSector);
  for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
    for (int head = 0; head < geometry.heads; ++head) {
      Track track;
      for (int R = 1; R <= geometry.sectorsPerTrack; ++R) {
        if (keep && !keep(cylinder, head, R)) continue;
        // With 2 heads and 18 sectors, cylinder 1, head 0, sector 3 is (1 * 2 + 0) * 18 + 2 = 38,
        // at byte 19456 for 512-byte sectors.
        const size_t sector =
            (static_cast<size_t>(cylinder) * geometry.heads + head) * geometry.sectorsPerTrack +
            (R - 1);
        Bytes data(sectorBytes, kFormatFiller);
        for (size_t i = 0; i < sectorBytes && sector * sectorBytes + i < raw.size(); ++i) {
          data[i] = raw[sector * sectorBytes + i];
        }
        // The count written is the full one, even where sectors were left out.
        track.push_back(sectorRecord(static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head),
                                     static_cast<uint8_t>(R), N,
                                     static_cast<uint16_t>(geometry.sectorsPerTrack), data));
      }
      if (geometry.falling) std::reverse(track.begin(), track.end());
      const int index =
          geometry.trackPerCylinder && geometry.heads == 1 ? cylinder : 2 * cylinder + head;
      disk.track(index, track);
    }
  }
  return disk.build();
}

}  // namespace support
