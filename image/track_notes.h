// What the searches of a track have learnt, kept so that the walk over a track's records is
// paid once and not once per sector: for the walk from one file position, seeking one cylinder,
// head and size code, where the first record of every sector number lies, if the walk meets one
// before it ends. A walk depends only on the file's bytes from where it starts, so a note holds
// whichever disk is current; it lasts until the file is closed.
#pragma once

#include <cstdint>

namespace d88 {

struct TrackNote {
  static constexpr int32_t kSectorNumbers = 256;  // R is one byte
  static constexpr int32_t kAbsent = -1;

  // For each R: the file position of the first matching record's header, or kAbsent, and that
  // record's data size.
  int32_t header[kSectorNumbers];
  uint16_t dataSize[kSectorNumbers];
};

class TrackNotes {
 public:
  // The note of the walk from start seeking key; none when there is no such note.
  const TrackNote* find(int64_t start, uint32_t key) const {
    const uint32_t slot = slotOf(start, key);
    const Key& noted = keys_[slot];
    return noted.used && noted.start == start && noted.key == key ? &notes_[slot] : nullptr;
  }
  // A note for the walk from start seeking key, emptied: every sector number absent. It takes
  // the place of another note where both fall on one slot.
  TrackNote& begin(int64_t start, uint32_t key);
  void clear();

 private:
  static constexpr int32_t kNotes = 1024;  // a power of two

  static uint32_t slotOf(int64_t start, uint32_t key) {
    const uint64_t mixed = (static_cast<uint64_t>(start) << 24) ^ key;
    return static_cast<uint32_t>((mixed * 0x9E3779B97F4A7C15ull) >> 54);
  }

  // Which walk each note is of: the file position of its first record, and the C, H and N
  // sought, packed as RecordTable::trackKey.
  struct Key {
    int64_t start;
    uint32_t key;
    bool used;
  };

  bool used_ = false;  // whether any note was begun since the last clear
  Key keys_[kNotes] = {};
  // Set when begun; the notes are large, and a reader in static storage should not touch their
  // pages before it needs them.
  TrackNote notes_[kNotes];
};

}  // namespace d88
