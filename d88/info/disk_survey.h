// What d88 info learns of one disk without writing anything: its header, its tracks, and its
// directory as d88extract would walk it, with what d88extract would make of every file.
#pragma once

#include <bitset>
#include <cstdint>

#include "d88_image.h"
#include "disk_file_system.h"
#include "file_status.h"
#include "file_system_walk.h"
#include "image_warnings.h"
#include "new_folder_paths.h"
#include "run_stop.h"

namespace d88::info {

struct FileSurvey {
  char hostName[walk::kHostNameCapacity] = {};
  walk::ClusterLocation start;
  walk::FileHeader header;
  bool headerShown = false;  // some of the first sector was read: the listing shows its header
  int32_t bytesReadable = 0;  // content bytes d88extract would write
  FileStatus status = FileStatus::Ok;        // of its read alone: ok, short or unreadable
  const NotWrittenReason* reason = nullptr;  // with NotWritten
  // The later entry of the same name whose file would replace this one's; -1 for none.
  int32_t replacedByDisk = -1;
  int32_t replacedByFile = -1;
  // Where d88 extract writes it in a new folder; empty for a disk the scan finds again, which
  // it does not write again.
  char path[kListedPathCapacity] = {};
  int32_t pathColumns = 0;  // its width on a terminal
  // The first file of the image whose name is the same; -1 for none.
  int32_t sameNameDisk = -1;
  int32_t sameNameFile = -1;
  RunStop stop;  // where a run that is not whole stops, and why
};

// The absent tracks of a disk in runs of one reason: "tracks 50-a3 absent: no entry".
struct AbsentTracks {
  struct Run {
    int32_t first = 0;
    int32_t last = 0;
    const TrackAbsence* absence = nullptr;
  };
  Run runs[image::D88DiskHeader::kTrackCount];
  int32_t count = 0;
};

// Gathers the absent tracks of the current disk.
void surveyAbsentTracks(const image::D88Image& reader, AbsentTracks& absent);

struct DiskSurvey {
  int32_t index = 0;
  int32_t offset = 0;  // of its header in the file
  int32_t size = 0;    // its size field
  char name[image::D88Image::kNameCapacity] = {};
  int32_t mediaType = 0;
  bool writeProtected = false;
  int32_t tracksPresent = 0;
  file_systems::DiskFileSystem fileSystem;  // with FAT12, its files are not in files below
  walk::DirectoryState directory = walk::DirectoryState::Unreadable;
  int32_t fileCount = 0;
  FileSurvey files[walk::kDirectoryEntryCount];
  Warnings warnings;     // of its header against the file, which the command checks
  AbsentTracks absent;   // gathered where tracks are listed
};

// Makes disk index current (with the sector range 1 to 16, as d88extract sets it), recognises
// its file system by choice and surveys it: for d88extract's file system, its directory too.
void surveyDisk(image::D88Image& reader, walk::WalkBuffers& buffers, int32_t index,
                const file_systems::FileSystemChoice& choice, DiskSurvey& survey);

// What is wrong with a track against the layout: sector numbers 1 to 16 once each, with the
// track's cylinder and head, size code 1 and 256 bytes of data, and one sector count for all.
struct TrackCheck {
  std::bitset<256> present;    // by R, records with the track's cylinder and head
  std::bitset<256> repeated;   // by R, such records met more than once
  std::bitset<256> otherSize;  // by R, a record whose data is not 256 bytes
  std::bitset<256> otherCode;  // by R, a record whose size code N is not 1
  int32_t foreignRecords = 0;  // records with another cylinder or head
  int32_t lowestCount = 0;     // the sector counts the records claim
  int32_t highestCount = 0;
  bool hidden = false;  // the first record's sector count of 0 ends every search on the track
  bool countsDisagree() const { return lowestCount != highestCount; }
};

// A run of sector IDs in storage order: records in a row with one cylinder, head and size code
// and consecutive sector numbers, standing `repeats` times in a row. Every member starts at 0,
// so that the surveys kept in static storage take no room in the program file.
struct IdRun {
  uint8_t C = 0, H = 0, N = 0;
  uint8_t firstR = 0, lastR = 0;
  int32_t repeats = 0;  // 1 once the run is met
  int32_t recordsOnce() const { return lastR - firstR + 1; }
};

// What the survey finds of a track but its runs and first IDs, which a kept survey holds
// apart, as many as there are.
struct TrackFacts {
  int32_t index = 0;
  int32_t records = 0;   // every record of the listing walk
  bool walkCut = false;  // the walk stopped at the most records a listing takes
  int32_t runCount = 0;
  int32_t recordsBeyondRuns = 0;  // records after the runs shown
  int32_t idCount = 0;
  TrackCheck check;
};

// What the survey keeps of a track: every record of its listing walk counts in its check and
// its count; only the listing of its IDs is bounded.
struct TrackSurvey : TrackFacts {
  static constexpr int32_t kMostRuns = 32;  // runs of IDs shown
  static constexpr int32_t kMostIds = 64;   // IDs listed one by one
  IdRun runs[kMostRuns];
  image::SectorId ids[kMostIds];  // the first IDs in storage order
};

// Takes a record of the track's own cylinder and head into its check.
void checkOwn(TrackCheck& check, const image::D88SectorHeader& header);

// Surveys track index of the current disk off the reader's listing indexes, which its limits
// must keep; false when the track is not present.
bool surveyTrackListing(image::D88Image& reader, int32_t index, TrackSurvey& survey);

}  // namespace d88::info
