// The surveys of an image's tracks, made a few disks at a time from the reader's listing indexes,
// so that records many tracks' listings share are taken once. A track that starts where the
// track of its index on another of those disks starts holds the same records, and is surveyed
// once.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_survey.h"

namespace d88::info {

class TrackSurveys {
 public:
  static constexpr int32_t kDisksAtOnce = 32;

  TrackSurveys() = default;
  TrackSurveys(const TrackSurveys&) = delete;
  TrackSurveys& operator=(const TrackSurveys&) = delete;

  // Forgets every survey: for another image.
  void clear();
  // Surveys the present tracks of kDisksAtOnce disks from firstDisk on (as many as there are),
  // selecting each in turn, so that no disk is current afterwards that the caller relies on.
  void prepare(image::D88Image& reader, int32_t firstDisk);
  // The survey of track index of a disk prepared last, until the next call; none when the track
  // is not present or the disk was not prepared.
  const TrackSurvey* survey(int32_t disk, int32_t index);

 private:
  static constexpr int32_t kTracks = image::D88DiskHeader::kTrackCount;
  static constexpr int32_t kMostQueries = kDisksAtOnce * kTracks;

  // A track to survey: where it starts, on which disk of those prepared, and its survey's slot.
  struct Query {
    int64_t start;
    int32_t disk;
    int32_t trackIndex;
    int32_t slot;
  };

  // A survey as kept: its runs and first IDs in the stores below, from the places given, so that
  // the surveys of ordinary tracks, of a few IDs, take a few bytes of them each.
  struct Kept {
    TrackFacts facts;
    int32_t firstRun;
    int32_t firstId;
  };
  // Keeps survey in slot, its runs and IDs after those kept before.
  void keep(int32_t slot, const TrackSurvey& survey);

  // Every member starts at 0, so that the object in static storage is zero-initialized by the
  // loader and its pages are touched only when surveys are made.
  Kept kept_[kMostQueries] = {};
  IdRun runs_[kMostQueries * TrackSurvey::kMostRuns];
  image::SectorId ids_[kMostQueries * TrackSurvey::kMostIds];
  int32_t runsKept_ = 0;
  int32_t idsKept_ = 0;
  TrackSurvey working_;  // the survey being made, and the one shown last
  Query queries_[kMostQueries] = {};
  int32_t slots_[kDisksAtOnce][kTracks] = {};  // by disk and track: its survey, or -1
  int64_t starts_[kDisksAtOnce][kTracks] = {};
  int32_t firstDisk_ = 0;
  bool prepared_ = false;
};

}  // namespace d88::info
