// The surveys of many tracks made in one pass along the records they share. Tracks of a disk, and
// of the disks after it, often start at places along one run of records in the file, each
// listing up to 65,535 records from its own start; a survey of each on its own walks the shared
// records once for every track. The sweep walks them once: it keeps the last 65,536 records
// walked, and for every sector number of every track's cylinder and head where it last met it,
// so that each track's survey is read off when its listing walk ends. Fixed storage.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_survey.h"

namespace tool {

// A track to survey: where its listing walk starts, its index (which gives its cylinder and
// head), and where its survey goes.
struct TrackQuery {
  int64_t start = 0;
  int32_t trackIndex = 0;
  TrackSurvey* survey = nullptr;
};

class TrackSweep {
 public:
  static constexpr int32_t kWindow = 1 << 16;  // more than the most records a listing takes

  TrackSweep() = default;
  TrackSweep(const TrackSweep&) = delete;
  TrackSweep& operator=(const TrackSweep&) = delete;

  // Forgets what it met: for another image.
  void clear();
  // Surveys every query's track, each as surveyTrack would; reorders the queries.
  void survey(d88::D88Image& reader, TrackQuery* queries, int32_t count);

 private:
  static constexpr int32_t kMask = kWindow - 1;
  static constexpr int32_t kOwnKeys = d88::D88DiskHeader::kTrackCount;  // cylinder and head
  static constexpr int32_t kSectorNumbers = 256;

  // One pass from the first query not yet surveyed, on as long as a track's walk is still open.
  void sweepFrom(d88::D88Image& reader, int32_t first);
  // Takes record j of the pass into the window and into what every open walk counts.
  void take(int32_t j, const d88::D88SectorHeader& header);
  void closeRunBefore(int32_t j);
  void countOwn(int32_t j, const d88::D88SectorHeader& header);
  void keepCountRange(int32_t j);
  // The walk of the group of queries starting at record `start` ended at record `end`.
  void finish(int32_t group, int32_t end);
  void fillRuns(TrackSurvey& survey, int32_t start, int32_t end) const;
  void fillCheck(TrackSurvey& survey, int32_t start, int32_t ownBefore) const;
  int32_t countAt(int32_t j) const { return count_[j & kMask]; }
  // The least (or greatest) sector count from record start to the last one taken.
  int32_t extremeCount(const int32_t* queue, int64_t head, int64_t tail, int32_t start) const;

  // Records are numbered in the order passes take them, across passes, so that what an earlier
  // pass left behind lies below every number the present pass uses.
  int32_t taken_ = 0;
  int32_t passStart_ = 0;

  // The window: the last kWindow records taken.
  uint32_t id_[kWindow] = {};  // C, H, R, N packed by d88::packId
  uint16_t count_[kWindow] = {};
  uint16_t size_[kWindow] = {};
  // Runs of consecutive sector numbers with one cylinder, head and size code: where the run of
  // each record starts, where it ends once the next record has left it (-1 while it is open),
  // and which sequence of runs alike in a row a run that ended belongs to.
  int32_t runStart_[kWindow] = {};
  int32_t runEnd_[kWindow] = {};
  int32_t sequenceOf_[kWindow] = {};
  int32_t sequenceEnd_[kWindow] = {};  // by sequence: where its last run ends
  int32_t sequences_ = 0;
  // The group of queries whose walk starts at each record, or -1.
  int32_t groupAt_[kWindow] = {};

  // For every cylinder and head a track has (by track index) and every sector number, the
  // records met last and last but one, the last with another size code and the last with
  // another data size; and the records met of each cylinder and head.
  int32_t last_[kOwnKeys][kSectorNumbers] = {};
  int32_t beforeLast_[kOwnKeys][kSectorNumbers] = {};
  int32_t lastOtherCode_[kOwnKeys][kSectorNumbers] = {};
  int32_t lastOtherSize_[kOwnKeys][kSectorNumbers] = {};
  int32_t own_[kOwnKeys] = {};

  // Records in rising order whose count no later record undercuts (or exceeds): the least (and
  // greatest) count from any record on is the first of them at or after it.
  int32_t lows_[kWindow] = {};
  int32_t highs_[kWindow] = {};
  int64_t lowHead_ = 0, lowTail_ = 0, highHead_ = 0, highTail_ = 0;

  // The groups of the present pass: queries that start at one record, and what they counted
  // before it.
  struct Group {
    int32_t start = 0;
    int32_t first = 0;  // its queries, in the query array
    int32_t count = 0;
    bool open = false;
  };
  static constexpr int32_t kMostGroups = 64 * d88::D88DiskHeader::kTrackCount;
  Group groups_[kMostGroups];
  int32_t groupCount_ = 0;
  int32_t openGroups_ = 0;
  int32_t ownBefore_[kMostGroups] = {};  // by query: own_ of its track before its first record
  bool done_[kMostGroups] = {};          // by query: surveyed
  // The queries of the present survey, in the order of their starts.
  TrackQuery* queries_ = nullptr;
  int32_t queryCount_ = 0;
};

}  // namespace tool
