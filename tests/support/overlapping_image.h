// Images whose tracks start at records of one region, on two disks, so that walks from their
// starts meet where others went before: records of a few keys and sector numbers, counts near
// the places where the walks meet them, and records whose data holds the header of a record of
// their own, from which a walk merges into the others. The tests and the fuzz seeds build them
// from a seed.
#pragma once

#include <cstdint>
#include <random>

#include "d88_builder.h"

namespace support {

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

// The searches the tests and the fuzz target make on such an image, as the commands search: disk
// by disk, three passes over the tracks, each track's sectors in a row for one key from a
// sector number on; select(d) before each disk, search(t, C, H, R, N) for each search, and now
// and then list(t) for a track's listing.
template <typename Select, typename Search, typename List>
void overlapSearches(std::mt19937& random, Select select, Search search, List list) {
  for (int d = 0; d < kOverlapDisks; ++d) {
    select(d);
    for (int pass = 0; pass < 3; ++pass) {
      for (int t = kOverlapFirstTrack; t < kOverlapFirstTrack + kOverlapTracks; ++t) {
        const OverlapKey& key = kOverlapKeys[random() % kOverlapKeyCount];
        const int first = static_cast<int>(random() % kOverlapSectorNumbers);
        for (int n = 0; n < kOverlapSectorNumbers; ++n) {
          search(t, key.C, key.H, 1 + (first + n) % kOverlapSectorNumbers, key.N);
        }
        if (random() % 4 == 0) list(t);
      }
    }
  }
}

}  // namespace support
