// What the searches of a track have learnt, so that the walk over a track's records is paid once
// and not once per sector: one note for each track index, of the walk from the track's first
// record seeking one cylinder, head and size code. It says where the first record of every
// sector number lies, among the records walked so far, and where the walk stopped: a later
// search goes on from there and stops where a plain search from the first record would stop.
// A walk depends only on the file's bytes from where it starts, so a note serves every disk
// whose track of that index starts there; it lasts until the file is closed.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace d88 {

struct TrackNote {
  static constexpr int32_t kSectorNumbers = 256;  // R is one byte
  static constexpr int32_t kAbsent = -1;

  // For each R: the file position of the first matching record's header among the records
  // walked, or kAbsent, and that record's data size.
  int32_t header[kSectorNumbers];
  uint16_t dataSize[kSectorNumbers];
  // The walk so far: the records it examined, and where the next one starts, unless a count, a
  // count of 0 or the end of the file ended it; and the table index of the last record walked,
  // whose link may lead to the next.
  int32_t examined;
  bool ended;
  int64_t next;
  int32_t last;
};

class TrackNotes {
 public:
  TrackNotes() = default;
  TrackNotes(const TrackNotes&) = delete;
  TrackNotes& operator=(const TrackNotes&) = delete;

  // The note of track trackIndex (0 to 163) for the walk from start seeking key: the one it
  // holds, or a fresh one that has walked nothing, in the place of whatever the track's note was;
  // fresh tells which.
  TrackNote& of(int32_t trackIndex, int64_t start, uint32_t key, bool& fresh);
  void clear();

 private:
  // Which walk each track's note is of: the file position of its first record, and the C, H and
  // N sought, packed as RecordTable::trackKey.
  struct Key {
    int64_t start;
    uint32_t key;
    bool used;
  };

  Key keys_[D88DiskHeader::kTrackCount] = {};
  // Set when begun; a reader in static storage does not touch their pages before it needs them.
  TrackNote notes_[D88DiskHeader::kTrackCount];
};

}  // namespace d88
