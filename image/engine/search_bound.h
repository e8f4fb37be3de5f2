// What the reader's searches, listings and commands may cost, why, and the one check of its
// counters against that bound, which the tests, the fuzz targets and the benchmark call.
//
// The rule. Every record's successor (the header after its data) lies later in the file, so the
// records form a forest and every walk from a track's first record is a path toward a root. A
// search for an ID from start s examines the records of that path one after another, the first
// as its first: it ends at the first record q whose count is at most its place on the path
// counted from 1 (a count of 0 ends it at once), and finds the first record up to and including
// q that holds the ID, q itself only where its count is not 0. A listing takes the same path and
// ends after the record whose count equals the number listed with it, or at the 65,535th; a
// count of 0 does not end it. The bound compares every search with that plain walk: e, the
// records it examines.
//
// Why it holds (record_chains.h keeps the records walks meet in a pool, in segments along the
// paths, with an index by position, by ID and a tree of minimums over count - place):
//
// - Decoded once. A record is decoded where a walk first meets it and then held; a walk meets
//   held records through the position index. Beyond a full pool records are decoded where met and
//   not kept, one for each record the walk examines there. So a search decodes d <= e records,
//   only records its plain walk examines, and a command no more than its plain walks examine and
//   its listings list.
// - Segments. A walk enters a segment only at a record it examines: s <= e. Entering one at a
//   record held costs a lookup of the record's position and one of its segment; within a
//   segment it looks up where its count ends it and where the ID stands in two lookups, or reads
//   up to 32 records as they stand; each record decoded costs a lookup of its position and its
//   addition: l <= 4 + 4 s + 2 d, each lookup at most a climb and a descent of 21 levels or two binary
//   searches, whatever keys the image chooses.
// - Layings. Walks that hop through many short segments (starts met one before another, chains
//   merging one into the next) lay the pool out along heavy paths once the segments they entered
//   and the records they read one by one since the last laying reach eight for every record held:
//   each laying of n records is paid for by 8 n such steps, and after it a walk enters at most
//   log2 n + 1 segments laid out, since a path leaves a heavy path only toward a subtree at least
//   twice as large. Over a command the records laid out are at most an eighth of the segments
//   entered and records examined.
// - A full pool takes no more records; once walks have met twice as many beyond it as it holds it
//   starts over, which refills at most as many, each again a record a walk examines.
// - The stream. A read that goes on where a window's stretch ends fills that window again, with at
//   most twice as much as the reader reached in it; any other fill reads a block (4 KiB), the
//   bytes asked for where they are more, or the stretch a run expects of a track it enters (its
//   sectors' data and headers, up to a window).
//
// An answer kept from before (search_answers.h) costs nothing.
#pragma once

#include <cstdint>

#include "reader_counters.h"
#include "reader_limits.h"
#include "record_chains.h"

namespace image {
class D88Image;
}

namespace image::engine {

// What tests, fuzz targets and the benchmark read of a reader and set in it: what it cost, and
// the limits of what it keeps, which shape its cost and never a result.
class Probe {
 public:
  static ReaderCounters counters(const D88Image& reader);
  // Keeps what the limits say from now on; closes whatever was open.
  static void limit(D88Image& reader, const ReaderLimits& limits);
};

struct SearchBound {
  static constexpr int64_t kLookupsPerSearch = 4;
  static constexpr int64_t kLookupsPerSegment = 4;
  static constexpr int64_t kLookupsPerRecord = 2;
};

// What one search cost, by the counters over it alone, against the records its plain walk
// examines: the part of the bound it breaks, or none.
const char* searchBoundBroken(const ReaderCounters& cost, int64_t plainExamined);

// What a command's searches and listings cost together, against the records the plain walks of
// its searches examine: the part of the bound it breaks, or none.
const char* commandBoundBroken(const ReaderCounters& cost, int64_t plainExamined);

}  // namespace image::engine
