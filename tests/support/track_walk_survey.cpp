/*
 * Builds the survey of one track from the reference reader's listing, record by record. Each
 * record is counted, its ID kept while there is room, added to the current run of consecutive
 * sector numbers and checked against the track's place. A run reaches the survey only when the
 * next record breaks it or the walk is finished, so finish() must follow the last record.
 */
#include "track_walk_survey.h"

#include <algorithm>
#include <vector>

namespace support {

namespace {

// Takes every record of a track's listing walk into its survey, one at a time.
class TrackWalk {
 public:
  explicit TrackWalk(d88::info::TrackSurvey& survey) : survey_(survey) {}

  // The survey's index must be set before the first call, as the check compares each ID with it.
  void record(const image::D88SectorHeader& header) {
    const int32_t k = survey_.records++;
    if (k < d88::info::TrackSurvey::kMostIds) survey_.ids[survey_.idCount++] = header.id;
    addToRuns(header.id);
    check(header, k);
    lastCount_ = header.sectorCount;
  }

  // The sector count of the last record walked.
  int32_t lastCount() const { return lastCount_; }

  // Closes the run the walk was in.
  void finish() {
    if (inRun_) addRun(current_);
    inRun_ = false;
  }

 private:
  void addToRuns(const image::SectorId& id) {
    // IDs with R from 1 to 16 and the same C, H and N make one run with firstR 1 and lastR 16.
    const bool continues = inRun_ && id.C == current_.C && id.H == current_.H &&
                           id.N == current_.N && id.R == current_.lastR + 1;
    if (continues) {
      ++current_.lastR;
      return;
    }
    // Stores the run that ended before current_ is overwritten.
    finish();
    current_ = d88::info::IdRun();
    current_.repeats = 1;
    current_.C = id.C;
    current_.H = id.H;
    current_.N = id.N;
    current_.firstR = current_.lastR = id.R;
    inRun_ = true;
  }

  void addRun(const d88::info::IdRun& run) {
    d88::info::IdRun* last = survey_.runCount > 0 ? &survey_.runs[survey_.runCount - 1] : nullptr;
    // A run equal to the one stored just before only raises its repeats. Once records have gone
    // beyond the runs, the last stored run is no longer the neighbour, so nothing is folded into
    // it.
    const bool again = last != nullptr && survey_.recordsBeyondRuns == 0 && last->C == run.C &&
                       last->H == run.H && last->N == run.N && last->firstR == run.firstR &&
                       last->lastR == run.lastR;
    if (again) {
      ++last->repeats;
    } else if (survey_.runCount < d88::info::TrackSurvey::kMostRuns &&
               survey_.recordsBeyondRuns == 0) {
      survey_.runs[survey_.runCount++] = run;
    } else {
      // From here on every later run is only counted, so the stored runs stay an unbroken start of
      // the track.
      survey_.recordsBeyondRuns += run.recordsOnce();
    }
  }

  void check(const image::D88SectorHeader& header, int32_t k) {
    d88::info::TrackCheck& check = survey_.check;
    const int32_t count = header.sectorCount;
    if (k == 0 && count == 0) check.hidden = true;
    // The first record sets both bounds, since a fresh survey's values are no counts; foreign
    // records take part too.
    check.lowestCount = k == 0 ? count : std::min(check.lowestCount, count);
    check.highestCount = k == 0 ? count : std::max(check.highestCount, count);
    // Track index 5 belongs to cylinder 2, head 1. A record naming another place is counted as
    // foreign and skips the checks for the track's own records.
    if (header.id.C != survey_.index / 2 || header.id.H != survey_.index % 2) {
      ++check.foreignRecords;
      return;
    }
    d88::info::checkOwn(check, header);
  }

  d88::info::TrackSurvey& survey_;
  d88::info::IdRun current_;
  bool inRun_ = false;
  int32_t lastCount_ = 0;
};

}  // namespace

bool surveyTrackByWalk(const ReferenceReader& reference, int32_t index,
                       d88::info::TrackSurvey& survey) {
  // An absent track leaves the caller's survey as it was.
  if (!reference.trackPresent(index)) return false;
  survey = d88::info::TrackSurvey();
  survey.index = index;
  TrackWalk walk(survey);
  for (const ReferenceReader::ListedRecord& listed :
       reference.listTrack(index, image::kMostListedRecords)) {
    image::D88SectorHeader header;
    header.id = {listed.C, listed.H, listed.R, listed.N};
    header.sectorCount = listed.sectorCount;
    header.dataSize = listed.dataSize;
    walk.record(header);
  }
  // Without this the track's last run would be missing.
  walk.finish();
  // The walk ends at a record whose count equals the records walked, at the end of the image,
  // or, cut, at the most records a listing takes.
  survey.walkCut =
      survey.records == image::kMostListedRecords && walk.lastCount() != survey.records;
  return true;
}

}  // namespace support
