#include "overlapping_image.h"

#include <algorithm>
#include <vector>

namespace support {

namespace {

// A record of a random key and sector number, with a count near its place in the walk from
// `from`, or one that ends or never ends a walk.
SectorRecord overlapRecord(std::mt19937& random, int place) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  SectorRecord r;
  if (below(4) == 0) {
    r.C = 0xFF;  // of no key sought
    r.H = static_cast<uint8_t>(below(256));
    r.N = 0x7F;
  } else {
    const OverlapKey& key = kOverlapKeys[below(kOverlapKeyCount)];
    r.C = key.C;
    r.H = key.H;
    r.N = key.N;
  }
  r.R = static_cast<uint8_t>(1 + below(kOverlapSectorNumbers));
  switch (below(6)) {
    case 0:
      r.sectorCount = 0xFFFF;
      break;
    case 1:
      r.sectorCount = static_cast<uint16_t>(below(3));
      break;
    default:
      r.sectorCount = static_cast<uint16_t>(std::max(0, place + below(3) - 1));
      break;
  }
  return r;
}

// Records of random keys and sector numbers, each with a count near the places where walks
// from the tracks' starts meet it. Some hold in their data the header of a record of their own
// whose data reaches to a record further on: a track starting there walks a chain of its own
// that merges into the others.
}  // namespace

Overlap overlappingImage(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  Overlap o;
  o.records = 6 + below(14);
  std::vector<int> starts(kOverlapDisks * kOverlapTracks);
  for (int& s : starts) s = below(o.records);
  std::vector<bool> hidden(static_cast<size_t>(o.records));
  Track region;
  for (int k = 0; k < o.records; ++k) {
    const int from = starts[static_cast<size_t>(below(static_cast<int>(starts.size())))];
    SectorRecord r = overlapRecord(random, k - from + 1);
    r.data = Bytes(kOverlapRecordData, static_cast<uint8_t>(k));
    if (k + 1 < o.records && below(3) == 0) {
      // A header in the data, 16 bytes, whose data runs to the start of a record further on.
      SectorRecord inner = overlapRecord(random, k - from + 1);
      const int onto = k + 1 + below(std::min(3, o.records - k - 1));
      inner.data = Bytes(static_cast<size_t>((onto - k - 1) * kOverlapRecordSize), 0);
      const Bytes innerBytes = inner.bytes();
      std::copy(innerBytes.begin(), innerBytes.begin() + kSectorHeaderSize, r.data.begin());
      hidden[static_cast<size_t>(k)] = true;
    }
    region.push_back(r);
  }
  // Disk 0 holds the region right after its header; disk 1, a header alone, reaches back into it.
  const auto regionAt = static_cast<int32_t>(kDiskHeaderSize);
  const auto disk0Size = static_cast<int32_t>(kDiskHeaderSize + region.size() * kOverlapRecordSize);
  std::vector<Bytes> disks;
  for (int d = 0; d < kOverlapDisks; ++d) {
    DiskBuilder disk;
    if (d == 0) disk.track(kOverlapFirstTrack, region);
    const int32_t base = d == 0 ? 0 : disk0Size;
    for (int t = 0; t < kOverlapTracks; ++t) {
      const int k = starts[static_cast<size_t>(d * kOverlapTracks + t)];
      const bool inData = hidden[static_cast<size_t>(k)] && below(2) == 0;
      const int32_t at = k * kOverlapRecordSize + (inData ? kSectorHeaderSize : 0);
      disk.trackOffset(kOverlapFirstTrack + t, regionAt + at - base);
    }
    disks.push_back(disk.build());
  }
  o.image = concat(disks);
  return o;
}

}  // namespace support
