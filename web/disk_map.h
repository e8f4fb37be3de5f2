// The map of a disk: every present track's records in storage order, as d88 info -s surveys
// them (their count) and the reader lists them (their IDs, the first 4,096), each with what the
// disk's file system keeps there (one of its own areas, an entry's
// bytes, or nothing), and the sectors the file system keeps that no record holds. Written as
// one JSON document, for the page to draw.
#pragma once

#include <cstdint>
#include <cstdio>

#include "d88_image.h"
#include "disk_areas.h"
#include "fat12_tree.h"
#include "track_surveys.h"
#include "walk_buffers.h"

namespace web {

// The most records of a track the map shows; it says how many more there are.
constexpr int32_t kMostMappedRecords = 4096;

// What the file system keeps in a sector: the first area that names it. Every member starts at 0,
// so that the claims in static storage take no room in the program: the entry is kept one up.
struct SectorClaim {
  bool claimed = false;
  bool met = false;  // a record of its track holds it
  file_systems::AreaKind kind = file_systems::AreaKind::BootSector;
  bool folder = false;  // an Entry that is a folder
  int32_t entryAfterNone = 0;
  int32_t C = 0, H = 0, N = 0;
  int32_t entry() const { return entryAfterNone - 1; }
};

// The storage of a map, in static storage: the surveys of the tracks, the buffers the listing
// reads with, and the claims by track and sector number.
struct MapStorage {
  static constexpr int32_t kSectorNumbers = 256;
  d88::info::TrackSurveys surveys;
  walk::WalkBuffers walk;
  fat12::TreeBuffers tree;
  file_systems::ListedEntries entries;
  SectorClaim claims[image::D88DiskHeader::kTrackCount][kSectorNumbers];
  unsigned char ids[kMostMappedRecords * image::SectorId::kSize] = {};  // of one track
};

// Writes the map of disk `disk` of the reader, which keeps its listing surveys, into out; false
// where the image holds no such disk.
bool writeDiskMap(image::D88Image& reader, int32_t disk, MapStorage& storage, std::FILE* out);

}  // namespace web
