/*
 * Surveys the tracks of several disks in one pass and answers lookups from the result, with tracks
 * of one index that start at the same place sharing a survey.
 */
#include "track_surveys.h"

namespace tool {

void TrackSurveys::clear() { prepared_ = false; }

void TrackSurveys::prepare(d88::D88Image& reader, int32_t firstDisk) {
  firstDisk_ = firstDisk;
  prepared_ = true;
  int32_t queries = 0;
  for (int32_t d = 0; d < kDisksAtOnce; ++d) {
    // Tracks and disks that are not present keep -1, which also marks their old entries in starts_
    // as stale.
    for (int32_t& slot : slots_[d]) slot = -1;
    if (!reader.selectDisk(firstDisk + d)) continue;
    for (int32_t t = 0; t < kTracks; ++t) {
      const int64_t start = reader.trackStart(t);
      if (start < 0) continue;
      int32_t slot = -1;
      for (int32_t e = 0; e < d && slot < 0; ++e) {
        if (slots_[e][t] >= 0 && starts_[e][t] == start) slot = slots_[e][t];
      }
      if (slot < 0) {
        slot = queries++;
        surveyTrackListing(reader, t, surveys_[slot]);
      }
      slots_[d][t] = slot;
      starts_[d][t] = start;
    }
  }
}

const TrackSurvey* TrackSurveys::survey(int32_t disk, int32_t index) const {
  // After prepare from disk 32, disk 32 is row 0, and disk 31 gives -1 and no survey.
  const int32_t d = disk - firstDisk_;
  if (!prepared_ || d < 0 || d >= kDisksAtOnce) return nullptr;
  if (index < 0 || index >= kTracks || slots_[d][index] < 0) return nullptr;
  return &surveys_[slots_[d][index]];
}

}  // namespace tool
