#include "track_notes.h"

#include <algorithm>
#include <iterator>

namespace d88 {

static_assert((1u << (64 - 54)) == 1024, "the hash yields exactly one note index");

TrackNote& TrackNotes::begin(int64_t start, uint32_t key) {
  used_ = true;
  const uint32_t slot = slotOf(start, key);
  keys_[slot] = Key{start, key, true};
  TrackNote& note = notes_[slot];
  std::fill(std::begin(note.header), std::end(note.header), TrackNote::kAbsent);
  return note;
}

void TrackNotes::clear() {
  if (!used_) return;
  for (Key& noted : keys_) noted.used = false;
  used_ = false;
}

}  // namespace d88
