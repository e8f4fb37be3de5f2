// The survey of a track's listing walk made from the stretches the reader hands on: its first IDs
// one by one, every record of its own cylinder and head, the runs of consecutive sector numbers
// grouped where they repeat, and the totals.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_survey.h"

namespace d88::info {

class TrackListing final : public image::ListingWalker {
 public:
  // Surveys into survey, which holds nothing of the track yet, the records of cylinder C and
  // head H as the track's own.
  TrackListing(TrackSurvey& survey, uint8_t C, uint8_t H) : survey_(survey), C_(C), H_(H) {}

  bool span(const image::ListingSpan& span) override;
  // Ends the survey once the walk is over.
  void finish(int32_t listed);

 private:
  // A run of IDs met `repeats` times in a row, from the ID `first` to sector number lastR.
  struct Run {
    image::SectorId first;
    int32_t lastR = 0;
    int32_t repeats = 0;
  };
  void takeLeading(const image::ListingSpan& span);
  void takeOwn(const image::ListingSpan& span);
  void takeRuns(const image::ListingSpan& span);
  // Takes `copies` runs in a row from first to sector number lastR: alike the group before, they
  // add to its repeats; else that group is shown and they start the next.
  void runs(const image::SectorId& first, int32_t lastR, int32_t copies);
  // Ends the run the walk is in.
  void endRun();
  bool show(const Run& group);

  TrackSurvey& survey_;
  uint8_t C_;
  uint8_t H_;
  bool wantsLeading_ = true;
  bool wantsGroups_ = true;
  int32_t ownRecords_ = 0;
  int32_t lastCount_ = 0;
  int32_t inRuns_ = 0;  // records in the runs shown
  // The run the walk is in: its first ID and the ID of its last record so far.
  bool inRun_ = false;
  image::SectorId runFirst_;
  image::SectorId runLast_;
  // The group of runs before it, not yet shown.
  bool inGroup_ = false;
  Run group_;
};

}  // namespace d88::info
