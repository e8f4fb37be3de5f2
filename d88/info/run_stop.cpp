/*
 * Puts into words why the reading of a file stopped before its end. stopOf takes the reader's own
 * finding and turns it into a RunStop with a code for scripts and a text for people. For an absent
 * track it goes on to absentTrack, which asks absenceOf for the cause. The track entries are those
 * of the reader's current disk, so the reader must still be on the disk where the run stopped.
 */
#include "run_stop.h"

#include <cstdio>

namespace d88::info {

namespace {

// The format takes up to three numbers in the order given, and printf ignores any left over. code
// is kept as a pointer, so it must be a string that lasts; a text that is too long is cut.
RunStop stopAt(int32_t trackIndex, int32_t R, const char* code, const char* format,
               int32_t first = 0, int32_t second = 0, int32_t third = 0) {
  RunStop stop;
  stop.stopped = true;
  stop.trackIndex = trackIndex;
  stop.R = R;
  stop.code = code;
  std::snprintf(stop.text, sizeof stop.text, format, first, second, third);
  return stop;
}

// These are told apart by address, so absenceOf must return these very objects and not copies.
constexpr TrackAbsence kNoEntry{"track-without-entry", "no entry"};
constexpr TrackAbsence kBeyondDisk{"track-beyond-disk", "beyond the disk's size"};
constexpr TrackAbsence kBeforeImage{"track-before-image", "before the image's start"};

// Why a track the run needs is not present.
RunStop absentTrack(const image::D88Image& reader, int32_t t, int32_t R) {
  // This index lies outside the track table, so it is dealt with before any entry is looked up.
  // For the first index past the end, t - 1 is the last track.
  if (t >= image::D88DiskHeader::kTrackCount) {
    return stopAt(t, R, "past-last-track", "the run goes on past the last track, %02x", t - 1);
  }
  const TrackAbsence* absence = absenceOf(reader, t);
  if (absence == &kNoEntry) return stopAt(t, R, absence->code, "track %02x has no entry", t);
  if (absence == &kBeyondDisk) {
    return stopAt(t, R, absence->code, "track %02x lies beyond the disk's size", t);
  }
  return stopAt(t, R, kBeforeImage.code, "track %02x points before the image's start", t);
}

}  // namespace

const TrackAbsence* absenceOf(const image::D88Image& reader, int32_t trackIndex) {
  // The order of the tests gives the cause: a track that is not present, has an entry and does not
  // start past the disk's size leaves the last case.
  if (reader.trackPresent(trackIndex)) return nullptr;
  const int32_t entry = reader.trackEntry(trackIndex);
  if (entry == 0) return &kNoEntry;
  if (entry > reader.currentDiskSize()) return &kBeyondDisk;
  return &kBeforeImage;
}

RunStop stopOf(const image::D88Image& reader, const image::D88Image::RunEnd& end) {
  const int32_t t = end.trackIndex;
  const int32_t R = end.R;
  switch (end.stop) {
    case image::D88Image::RunStop::None:
      break;
    case image::D88Image::RunStop::TrackAbsent:
      return absentTrack(reader, t, R);
    case image::D88Image::RunStop::TrackHidden:
      return stopAt(t, R, "track-hidden",
                    "the first record of track %02x has a sector count of 0, which hides it", t);
    case image::D88Image::RunStop::SectorMissing:
      return stopAt(t, R, "sector-missing", "sector %d is missing from track %02x", R, t);
    case image::D88Image::RunStop::SectorShort:
      // The sector comes first in the text and the track second, so R is passed before t.
      return stopAt(t, R, "sector-short", "sector %d of track %02x holds %d bytes, not 256", R, t,
                    end.dataSize);
    case image::D88Image::RunStop::ImageEnds:
      return stopAt(t, R, "image-ends", "the image ends inside sector %d of track %02x", R, t);
  }
  return RunStop();
}

}  // namespace d88::info
