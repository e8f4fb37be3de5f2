/*
 * Puts the survey of a track into short phrases and hands them one by one to a callback, so that
 * each report can lay them out its own way. A phrase is built in a Text on the stack and is gone
 * after the callback returns: a receiver that wants to keep it must copy it. Problems come with a
 * code for scripts, in a fixed order, and a track without any causes no call.
 */
#include "track_description.h"

#include <cstdio>
#include <cstring>

namespace d88::info {

namespace {

struct MediaName {
  int32_t code;
  const char* name;
};
constexpr MediaName kMediaNames[] = {
    {0x00, "2D"}, {0x10, "2DD"}, {0x20, "2HD"}, {0x30, "1D"}, {0x40, "1DD"}};

// Appends to a fixed buffer, cutting what does not fit.
struct Text {
  char bytes[kDescriptionCapacity] = {};
  size_t length = 0;

  void add(const char* format, int first, int second = 0) {
    if (length >= sizeof bytes) return;
    const int written = std::snprintf(bytes + length, sizeof bytes - length, format, first, second);
    // snprintf returns the length the whole piece would have had, even when it was cut. The limit
    // keeps length on the terminator, so later pieces add nothing and do not write past the end.
    if (written > 0) length = std::min(sizeof bytes - 1, length + static_cast<size_t>(written));
  }
};

// The numbers of a set as ranges: "5, 7-9".
void addRanges(Text& text, const std::bitset<256>& set) {
  bool first = true;
  for (int R = 0; R < 256; ++R) {
    if (!set[R]) continue;
    int last = R;
    while (last + 1 < 256 && set[last + 1]) ++last;
    text.add(first ? "%d" : ", %d", R);
    if (last > R) text.add("-%d", last);
    first = false;
    // Skips the numbers already covered. For 5, 7, 8 and 9, the range starting at 7 ends with R =
    // 9, and the loop goes on at 10: "5, 7-9".
    R = last;
  }
}

using Emit = void (*)(const char* code, const char* text, void* context);

void emitSet(const std::bitset<256>& set, const char* code, const char* single,
             const char* plural, const char* what, Emit emit, void* context) {
  if (set.none()) return;
  Text text;
  // The words are passed as formats with an unused 0, so they must not contain a percent sign.
  text.add(set.count() == 1 ? single : plural, 0);
  addRanges(text, set);
  text.add(what, 0);
  emit(code, text.bytes, context);
}

}  // namespace

const char* mediaName(int32_t mediaType) {
  for (const MediaName& media : kMediaNames) {
    if (media.code == mediaType) return media.name;
  }
  return nullptr;
}

void describeMediaType(int32_t mediaType, char (&text)[12]) {
  if (const char* name = mediaName(mediaType)) {
    std::snprintf(text, sizeof text, "%s", name);
    return;
  }
  // A code that is not in the table is shown as a number, such as "0x50". Eight hexadecimal
  // digits, the prefix and the terminator still fit in 12.
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(mediaType));
}

void describeIds(const TrackSurvey& track, void (*emit)(const char*, void*), void* context) {
  for (int32_t k = 0; k < track.runCount; ++k) {
    const IdRun& run = track.runs[k];
    Text text;
    // add takes two numbers at a time, so an ID takes several calls. A run from 1 to 16 found
    // twice reads "C1 H0 N1 R1-16 x2".
    text.add("C%d H%d", run.C, run.H);
    text.add(" N%d R%d", run.N, run.firstR);
    if (run.lastR > run.firstR) text.add("-%d", run.lastR);
    if (run.repeats > 1) text.add(" x%d", run.repeats);
    emit(text.bytes, context);
  }
  // Records that found no room among the runs are given as a number, so the list does not look
  // complete.
  if (track.recordsBeyondRuns > 0) {
    Text more;
    more.add(track.recordsBeyondRuns == 1 ? "... and %d more record" : "... and %d more records",
             track.recordsBeyondRuns);
    emit(more.bytes, context);
  }
}

void describeProblems(const TrackSurvey& track, Emit emit, void* context) {
  const TrackCheck& check = track.check;
  std::bitset<256> missing;
  for (int R = walk::kFirstSector; R <= walk::kLastSector; ++R) missing[R] = !check.present[R];
  emitSet(missing, "sectors-missing", "sector ", "sectors ", " missing", emit, context);
  emitSet(check.repeated, "sectors-repeated", "sector ", "sectors ", " repeated", emit, context);
  emitSet(check.otherCode, "size-codes-other-than-1", "sector ", "sectors ",
          " with a size code other than 1", emit, context);
  emitSet(check.otherSize, "sectors-not-256-bytes", "sector ", "sectors ",
          " not holding 256 bytes", emit, context);
  // Starts from the numbers present and clears the regular ones; what is left are the numbers that
  // do not belong.
  std::bitset<256> outside = check.present;
  for (int R = walk::kFirstSector; R <= walk::kLastSector; ++R) outside[R] = false;
  emitSet(outside, "sector-numbers-outside-1-16", "sector number ", "sector numbers ",
          " outside 1-16", emit, context);
  if (check.foreignRecords > 0) {
    Text text;
    text.add(check.foreignRecords == 1 ? "%d record of another cylinder or head"
                                       : "%d records of another cylinder or head",
             check.foreignRecords);
    emit("records-of-another-cylinder-or-head", text.bytes, context);
  }
  if (check.countsDisagree()) {
    Text counts;
    counts.add("sector counts disagree: %d to %d", check.lowestCount, check.highestCount);
    emit("sector-counts-disagree", counts.bytes, context);
  } else if (track.records != check.lowestCount && track.records > 0) {
    Text counts;
    counts.add("%d records where the sector count says %d", track.records, check.lowestCount);
    emit("records-not-the-sector-count", counts.bytes, context);
  }
  if (check.hidden) {
    emit("hidden-by-count-0", "its first record's sector count of 0 ends every search on it",
         context);
  }
  // With a cut listing, the findings above rest on the records listed up to that point.
  if (track.walkCut) {
    Text more;
    more.add("the listing stops at %d records", image::kMostListedRecords);
    emit("listing-stops", more.bytes, context);
  }
}

}  // namespace d88::info
