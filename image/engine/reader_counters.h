// What the reader's searches and listings have cost since it was made: the records they took,
// the lookups they made in the reader's indexes and the bytes its stream read from the file.
// Always kept, a few additions a record; the tests and the benchmark hold them to the bound the
// reader states.
#pragma once

#include <cstdint>

namespace image::engine {

struct ReaderCounters {
  // Sector searches on a present track with an ID of bytes, and those of them answered by what
  // the same search found before, at no cost.
  int64_t searches = 0;
  int64_t answersReused = 0;
  // Records the searches examined, as the plain search from the track's first record counts
  // them: passed over by a lookup, or met one at a time.
  int64_t recordsExamined = 0;
  // Records listing walks took.
  int64_t recordsListed = 0;
  // Headers read from the file and decoded: each record once, unless the pool started over, and
  // those of them met beyond a full pool, decoded and not kept.
  int64_t headersDecoded = 0;
  int64_t recordsBeyond = 0;
  // Lookups in the ordered indexes and the trees of minimums, and additions to the position
  // index: each at most a climb and a descent of 18 levels, or two binary searches. And records
  // taken into the ID index and the trees, once each, where a walk first looks their segment up.
  int64_t lookups = 0;
  int64_t recordsIndexed = 0;
  // Segments of the pool a walk went on into from another one, the pool's starts over, and its
  // layings along heavy paths with the records they moved.
  int64_t segmentsEntered = 0;
  int64_t startsOver = 0;
  int64_t relays = 0;
  int64_t recordsRelaid = 0;
  // Bytes the stream read from the file.
  int64_t bytesRead = 0;

  // What was counted from an earlier reading, before, up to this one.
  ReaderCounters since(const ReaderCounters& before) const {
    ReaderCounters d;
    d.searches = searches - before.searches;
    d.answersReused = answersReused - before.answersReused;
    d.recordsExamined = recordsExamined - before.recordsExamined;
    d.recordsListed = recordsListed - before.recordsListed;
    d.headersDecoded = headersDecoded - before.headersDecoded;
    d.recordsBeyond = recordsBeyond - before.recordsBeyond;
    d.lookups = lookups - before.lookups;
    d.recordsIndexed = recordsIndexed - before.recordsIndexed;
    d.segmentsEntered = segmentsEntered - before.segmentsEntered;
    d.startsOver = startsOver - before.startsOver;
    d.relays = relays - before.relays;
    d.recordsRelaid = recordsRelaid - before.recordsRelaid;
    d.bytesRead = bytesRead - before.bytesRead;
    return d;
  }

  // The steps of all of it, each in the unit of one record decoded: a lookup counts as many
  // steps as the levels it may climb and descend.
  static constexpr int64_t kLookupSteps = 36;
  static constexpr int64_t kIndexingSteps = 3 * kLookupSteps;
  // A record laid out again is walked a few times and moved once.
  static constexpr int64_t kRelaySteps = 8;
  int64_t steps() const {
    return headersDecoded + recordsListed + kLookupSteps * lookups +
           kIndexingSteps * recordsIndexed + kRelaySteps * recordsRelaid;
  }
};

}  // namespace image::engine
