#include "track_listing.h"

#include <algorithm>

namespace d88::info {

namespace {

using image::ListingSpan;
using image::SectorId;

bool sameId(const SectorId& a, const SectorId& b) {
  return a.C == b.C && a.H == b.H && a.R == b.R && a.N == b.N;
}

}  // namespace

bool TrackListing::span(const ListingSpan& span) {
  TrackCheck& check = survey_.check;
  const bool first = survey_.records == 0;
  check.lowestCount = first ? span.lowestCount() : std::min(check.lowestCount, span.lowestCount());
  check.highestCount =
      first ? span.highestCount() : std::max(check.highestCount, span.highestCount());
  survey_.records += span.size();
  lastCount_ = span.header(span.size() - 1).sectorCount;
  takeLeading(span);
  takeOwn(span);
  if (wantsGroups_) takeRuns(span);
  return true;
}

void TrackListing::takeLeading(const ListingSpan& span) {
  for (int32_t k = 0; k < span.size() && wantsLeading_; ++k) {
    const image::D88SectorHeader header = span.header(k);
    if (survey_.idCount == 0 && header.sectorCount == 0) survey_.check.hidden = true;
    survey_.ids[survey_.idCount++] = header.id;
    wantsLeading_ = survey_.idCount < TrackSurvey::kMostIds;
  }
}

void TrackListing::takeOwn(const ListingSpan& span) {
  // The first of each stretch of its own records found by the mark, the rest as they stand.
  for (int32_t k = span.firstOfTrack(0, C_, H_); k != ListingSpan::kNone;
       k = k < span.size() ? span.firstOfTrack(k, C_, H_) : ListingSpan::kNone) {
    for (; k < span.size(); ++k) {
      const image::D88SectorHeader header = span.header(k);
      if (header.id.C != C_ || header.id.H != H_) break;
      checkOwn(survey_.check, header);
      ++ownRecords_;
    }
  }
}

void TrackListing::takeRuns(const ListingSpan& span) {
  // The record the walk enters with goes on with its run, or starts one: the walk compares it
  // itself, since a stretch starts where the walk enters a segment from records of its own.
  const SectorId entered = span.header(0).id;
  if (inRun_ && image::continuesRun(runLast_, entered)) {
    runLast_ = entered;
  } else {
    endRun();
    inRun_ = true;
    runFirst_ = runLast_ = entered;
  }
  const int32_t size = span.size();
  if (size == 1) return;
  // After it the runs of the stretch are the walk's own: its last one may go on past the end.
  const int32_t final = span.lastRunStart(1, size);
  if (final == ListingSpan::kNone) {
    runLast_ = span.header(size - 1).id;
    return;
  }
  int32_t run = span.firstRunStart(1, size);
  if (run > 1) runLast_ = span.header(run - 1).id;
  endRun();
  // Every run before the final one is whole, and so is what the marks say of it: runs that do
  // not start a group repeat the run before them, so a group is taken at once.
  while (run < final && wantsGroups_) {
    const int32_t next = span.firstRunStart(run + 1, final + 1);
    int32_t groupEnd = span.firstGroupStart(run + 1, final + 1);
    if (groupEnd == ListingSpan::kNone) groupEnd = final;
    runs(span.header(run).id, span.header(next - 1).id.R, (groupEnd - run) / (next - run));
    run = groupEnd;
  }
  inRun_ = true;
  runFirst_ = span.header(final).id;
  runLast_ = span.header(size - 1).id;
}

void TrackListing::runs(const SectorId& first, int32_t lastR, int32_t copies) {
  if (!wantsGroups_) return;
  if (inGroup_ && sameId(group_.first, first) && group_.lastR == lastR) {
    group_.repeats += copies;
    return;
  }
  if (inGroup_) wantsGroups_ = show(group_);
  group_ = Run{first, lastR, copies};
  inGroup_ = wantsGroups_;
}

void TrackListing::endRun() {
  if (inRun_) runs(runFirst_, runLast_.R, 1);
  inRun_ = false;
}

bool TrackListing::show(const Run& group) {
  if (survey_.runCount == TrackSurvey::kMostRuns) return false;
  IdRun& run = survey_.runs[survey_.runCount++];
  run.C = group.first.C;
  run.H = group.first.H;
  run.N = group.first.N;
  run.firstR = group.first.R;
  run.lastR = static_cast<uint8_t>(group.lastR);
  run.repeats = group.repeats;
  inRuns_ += run.recordsOnce() * group.repeats;
  return true;
}

void TrackListing::finish(int32_t listed) {
  endRun();
  if (inGroup_ && wantsGroups_) show(group_);
  inGroup_ = false;
  survey_.recordsBeyondRuns = survey_.records - inRuns_;
  survey_.check.foreignRecords = survey_.records - ownRecords_;
  survey_.walkCut = listed == image::kMostListedRecords && lastCount_ != listed;
}

}  // namespace d88::info
