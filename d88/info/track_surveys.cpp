#include "track_surveys.h"

#include <algorithm>

namespace d88::info {

void TrackSurveys::clear() { prepared_ = false; }

void TrackSurveys::prepare(image::D88Image& reader, int32_t firstDisk) {
  firstDisk_ = firstDisk;
  prepared_ = true;
  // The tracks to survey, once for each start a track index has on these disks.
  int32_t count = 0;
  for (int32_t d = 0; d < kDisksAtOnce; ++d) {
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
        slot = count++;
        queries_[slot] = Query{start, d, t, slot};
      }
      slots_[d][t] = slot;
      starts_[d][t] = start;
    }
  }
  // Surveyed in the order of their starts, so that tracks along one run of records follow one
  // another while the reader's pool holds it.
  std::sort(queries_, queries_ + count, [](const Query& a, const Query& b) {
    return a.start < b.start || (a.start == b.start && a.slot < b.slot);
  });
  runsKept_ = 0;
  idsKept_ = 0;
  int32_t selected = -1;
  for (int32_t k = 0; k < count; ++k) {
    const Query& query = queries_[k];
    TrackSurvey& survey = working_;
    survey = TrackSurvey();
    survey.index = query.trackIndex;
    // The disk was selected above; a file that changed since shows an empty survey.
    if (query.disk == selected || reader.selectDisk(firstDisk + query.disk)) {
      selected = query.disk;
      surveyTrackListing(reader, query.trackIndex, survey);
    }
    keep(query.slot, survey);
  }
}

void TrackSurveys::keep(int32_t slot, const TrackSurvey& survey) {
  Kept& kept = kept_[slot];
  kept.facts = survey;
  kept.firstRun = runsKept_;
  kept.firstId = idsKept_;
  runsKept_ = static_cast<int32_t>(
      std::copy(survey.runs, survey.runs + survey.runCount, runs_ + runsKept_) - runs_);
  idsKept_ = static_cast<int32_t>(
      std::copy(survey.ids, survey.ids + survey.idCount, ids_ + idsKept_) - ids_);
}

const TrackSurvey* TrackSurveys::survey(int32_t disk, int32_t index) {
  const int32_t d = disk - firstDisk_;
  if (!prepared_ || d < 0 || d >= kDisksAtOnce) return nullptr;
  if (index < 0 || index >= kTracks || slots_[d][index] < 0) return nullptr;
  const Kept& kept = kept_[slots_[d][index]];
  TrackSurvey& shown = working_;
  static_cast<TrackFacts&>(shown) = kept.facts;
  std::copy(runs_ + kept.firstRun, runs_ + kept.firstRun + kept.facts.runCount, shown.runs);
  std::copy(ids_ + kept.firstId, ids_ + kept.firstId + kept.facts.idCount, shown.ids);
  return &shown;
}

}  // namespace d88::info
