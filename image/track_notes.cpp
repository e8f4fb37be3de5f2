/*
 * Keeps one resumable note per track index, started over in place when the start or key differs.
 */
#include "track_notes.h"

#include <algorithm>
#include <iterator>

namespace d88 {

TrackNote& TrackNotes::of(int32_t trackIndex, int64_t start, uint32_t key, bool& fresh) {
  Key& noted = keys_[trackIndex];
  TrackNote& note = notes_[trackIndex];
  fresh = !(noted.used && noted.start == start && noted.key == key);
  if (!fresh) return note;
  noted = Key{start, key, true};
  // dataSize keeps stale values, meaningful only where header is not kAbsent.
  std::fill(std::begin(note.header), std::end(note.header), TrackNote::kAbsent);
  note.examined = 0;
  note.ended = false;
  note.next = start;
  note.last = -1;  // none: the first record is found by its position
  return note;
}

void TrackNotes::clear() {
  // Unmarking the keys is enough: of() then resets a note before returning it.
  for (Key& noted : keys_) noted.used = false;
}

}  // namespace d88
