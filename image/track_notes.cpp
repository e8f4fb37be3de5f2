#include "track_notes.h"

#include <algorithm>
#include <iterator>

namespace d88 {

static_assert((1u << (64 - 54)) == 1024, "the hash yields exactly one note index");

TrackNote& TrackNotes::begin(int64_t start, uint32_t key) {
  TrackNote& note = notes_[slotOf(start, key)];
  note.start = start;
  note.key = key;
  std::fill(std::begin(note.header), std::end(note.header), TrackNote::kAbsent);
  return note;
}

void TrackNotes::clear() {
  for (TrackNote& note : notes_) note.start = -1;
}

}  // namespace d88
