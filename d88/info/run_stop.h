// Where the run of a file's sectors stops short, and why: what d88 info says of a file that is
// short or unreadable, so that the damage can be found in the image.
#pragma once

#include <cstdint>

#include "d88_image.h"

namespace d88::info {

struct RunStop {
  static constexpr int32_t kTextCapacity = 96;
  bool stopped = false;
  int32_t trackIndex = 0;  // where the run stopped
  int32_t R = 0;
  const char* code = nullptr;  // stable, for scripts: "sector-missing", ...
  char text[kTextCapacity] = {};
};

// Why a track of the current disk is absent: its code for scripts and its words; none when it
// is present.
struct TrackAbsence {
  const char* code;
  const char* phrase;
};
const TrackAbsence* absenceOf(const image::D88Image& reader, int32_t trackIndex);

// What d88 info says of where a run stopped, as the reader found it: a track that is absent (no
// entry, beyond the disk's size, before the image's start, past the last track), hidden by a
// first record whose sector count is 0, a sector missing, one holding fewer than 256 bytes, or
// the end of the image inside it. Not stopped where the run read whole.
RunStop stopOf(const image::D88Image& reader, const image::D88Image::RunEnd& end);

}  // namespace d88::info
