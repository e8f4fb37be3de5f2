#include "raw_layout.h"

#include "d88_records.h"

namespace d88::exporting {

namespace {

constexpr int32_t kMostIdsLooked = 256;  // of a track
constexpr int32_t kLargestSizeCode = 3;  // 1,024-byte sectors: N of larger sizes is not taken
constexpr int32_t kIdValues = 256;

// The value seen most often, the lowest of equals; -1 where none was seen.
int32_t mostCommon(const int32_t (&seen)[kIdValues + 1]) {
  int32_t best = -1;
  for (int32_t value = 0; value <= kIdValues; ++value) {
    if (seen[value] > 0 && (best < 0 || seen[value] > seen[best])) best = value;
  }
  return best;
}

}  // namespace

RawLayout rawLayoutOf(image::D88Image& reader) {
  RawLayout layout;
  constexpr int32_t kTracks = image::D88DiskHeader::kTrackCount;
  int32_t highest = -1;
  bool oddPresent = false;
  for (int32_t t = 0; t < kTracks; ++t) {
    if (!reader.trackPresent(t)) continue;
    highest = t;
    if (t % 2 == 1) oddPresent = true;
  }
  if (highest < 0) return layout;
  layout.lastTrack = highest;
  // Counted per track: how many records it lists, their size code, its lowest sector number.
  int32_t counts[kIdValues + 1] = {};
  int32_t sizeCodes[kIdValues + 1] = {};
  int32_t firsts[kIdValues + 1] = {};
  unsigned char ids[kMostIdsLooked * image::SectorId::kSize];
  bool secondIsCylinderOne = false;
  for (int32_t t = 0; t <= highest; ++t) {
    const int32_t listed = reader.readSectorIds(t, ids, sizeof ids) / image::SectorId::kSize;
    if (listed == 0) continue;
    int32_t lowest = kIdValues;
    for (int32_t k = 0; k < listed; ++k) {
      const unsigned char* id = ids + k * image::SectorId::kSize;
      if (id[3] <= kLargestSizeCode) ++sizeCodes[id[3]];
      if (id[2] < lowest) lowest = id[2];
    }
    ++counts[listed];
    ++firsts[lowest];
    if (t == 1) secondIsCylinderOne = ids[0] == 1 && ids[1] == 0;
  }
  layout.sectorsPerTrack = mostCommon(counts);
  layout.sizeCode = mostCommon(sizeCodes) < 0 ? 0 : mostCommon(sizeCodes);
  layout.firstSector = mostCommon(firsts) < 0 ? 1 : mostCommon(firsts);
  // Track index 1 holding cylinder 1, head 0: one side, a cylinder at each index.
  layout.trackPerCylinder = secondIsCylinderOne;
  layout.heads = oddPresent && !layout.trackPerCylinder ? 2 : 1;
  layout.cylinders = layout.trackPerCylinder ? highest + 1 : highest / 2 + 1;
  if (layout.sectorsPerTrack < 0) layout.sectorsPerTrack = 0;
  return layout;
}

}  // namespace d88::exporting
