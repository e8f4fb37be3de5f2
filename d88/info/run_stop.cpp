/*
 * Retraces the sectors of a file to find the first one the image does not deliver, and words the
 * reason. whereRunStops walks the run and returns at the first failure; when the track itself is
 * absent, absenceOf classifies it and absentTrack turns that into a message. Each stop is built by
 * stopAt, with a code for scripts and a text for people.
 */
#include "run_stop.h"

#include <algorithm>
#include <cstdio>

namespace d88::info {

namespace {

RunStop stopAt(int32_t trackIndex, int32_t R, const char* code, const char* format,
               int32_t first = 0, int32_t second = 0, int32_t third = 0) {
  RunStop stop;
  stop.stopped = true;
  stop.trackIndex = trackIndex;
  stop.R = R;
  stop.code = code;
  // Formats may use fewer than three numbers, as surplus arguments are ignored; a text too long
  // for the buffer is cut.
  std::snprintf(stop.text, sizeof stop.text, format, first, second, third);
  return stop;
}

constexpr TrackAbsence kNoEntry{"track-without-entry", "no entry"};
constexpr TrackAbsence kBeyondDisk{"track-beyond-disk", "beyond the disk's size"};
constexpr TrackAbsence kBeforeImage{"track-before-image", "before the image's start"};

// Why a track the run needs is not present.
RunStop absentTrack(const image::D88Image& reader, int32_t t, int32_t R) {
  // Tested first, because an index past the table has no entry to look up.
  if (t >= image::D88DiskHeader::kTrackCount) {
    return stopAt(t, R, "past-last-track", "the run goes on past the last track, %02x", t - 1);
  }
  const TrackAbsence* absence = absenceOf(reader, t);
  // absenceOf returns the address of one of the three constants above, so comparing pointers is
  // enough.
  if (absence == &kNoEntry) return stopAt(t, R, absence->code, "track %02x has no entry", t);
  if (absence == &kBeyondDisk) {
    return stopAt(t, R, absence->code, "track %02x lies beyond the disk's size", t);
  }
  return stopAt(t, R, kBeforeImage.code, "track %02x points before the image's start", t);
}

}  // namespace

const TrackAbsence* absenceOf(const image::D88Image& reader, int32_t trackIndex) {
  if (reader.trackPresent(trackIndex)) return nullptr;
  const int32_t entry = reader.trackEntry(trackIndex);
  if (entry == 0) return &kNoEntry;
  if (entry > reader.currentDiskSize()) return &kBeyondDisk;
  return &kBeforeImage;
}

RunStop whereRunStops(image::D88Image& reader, const walk::ClusterLocation& start, int32_t wanted) {
  int32_t t = start.trackIndex;
  int32_t C = start.C;
  int32_t H = start.H;
  int32_t R = start.R;
  unsigned char data[walk::kSectorSize];
  // A wanted size of 0 or less never enters the loop and gives a run that did not stop.
  for (int32_t total = 0; total < wanted;) {
    // The last step asks only for what remains: 600 bytes are read as 256, 256 and 88.
    const int32_t step = std::min(walk::kSectorSize, wanted - total);
    const image::D88Image::SectorPlace place = reader.findSector(t, C, H, R, walk::kSectorSizeCode);
    if (!place.trackPresent) return absentTrack(reader, t, R);
    if (!place.found) {
      if (reader.firstRecordHidesTrack(t)) {
        return stopAt(t, R, "track-hidden",
                      "the first record of track %02x has a sector count of 0, which hides it",
                      t);
      }
      return stopAt(t, R, "sector-missing", "sector %d is missing from track %02x", R, t);
    }
    if (place.dataSize < step) {
      return stopAt(t, R, "sector-short", "sector %d of track %02x holds %d bytes, not 256", R, t,
                    place.dataSize);
    }
    // The data is discarded; only the number of bytes delivered matters.
    if (reader.readSector(t, C, H, R, walk::kSectorSizeCode, data, step) < step) {
      return stopAt(t, R, "image-ends", "the image ends inside sector %d of track %02x", R, t);
    }
    total += step;
    // The place moves on only after a sector was delivered, so a stop names the sector that
    // failed.
    reader.stepRun(t, C, H, R);
  }
  return RunStop();
}

}  // namespace d88::info
