// Images whose tracks start at records of one region, on two disks, so that walks from their
// starts meet where others went before: records of a few keys and sector numbers, counts near
// the places where the walks meet them, and records whose data holds the header of a record of
// their own, from which a walk merges into the others. The tests and the fuzz seeds build them
// from a seed.
#pragma once

#include <cstdint>
#include <random>

#include "d88_builder.h"

namespace d88test {

constexpr int32_t kOverlapRecordData = 16;
constexpr int32_t kOverlapRecordSize = kSectorHeaderSize + kOverlapRecordData;

// The keys the records carry and the searches seek: those of the tracks (2 to 5, size code 1),
// and one no track index gives.
struct OverlapKey {
  uint8_t C, H, N;
};
constexpr OverlapKey kOverlapKeys[] = {{1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1}, {100, 0, 1}};
constexpr int kOverlapKeyCount = 5;
constexpr int kOverlapSectorNumbers = 4;
constexpr int kOverlapFirstTrack = 2;
constexpr int kOverlapTracks = 4;  // 2 to 5 on every disk
constexpr int kOverlapDisks = 2;

struct Overlap {
  Bytes image;
  int records = 0;
};

Overlap overlappingImage(std::mt19937& random);

}  // namespace d88test
