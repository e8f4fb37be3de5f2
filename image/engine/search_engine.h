// What the reader keeps to make its reads cheap: the stream's windows, the chains of records its
// walks met, the answers of its searches, and what all of it cost. The reader's implementation
// alone holds one, in fixed storage inside the reader.
#pragma once

#include <cstdint>

#include "image_stream.h"
#include "packed_id.h"
#include "reader_counters.h"
#include "reader_limits.h"
#include "record_chains.h"
#include "search_answers.h"

namespace image::engine {

class SearchEngine {
 public:
  SearchEngine() { limit(ReaderLimits()); }

  // Keeps what the limits say from now on, and forgets what it kept.
  void limit(const ReaderLimits& limits) {
    limits_ = limits;
    file.limitWindows(limits.windowBytes);
    chains.limit(limits.records, limits.indexBlockEntries, limits.listingIndexes);
  }
  const ReaderLimits& limits() const { return limits_; }

  // What the searches and listings have cost since the engine was made, across every file.
  ReaderCounters counters() const {
    ReaderCounters all = chains.counters();
    all.headersDecoded += firstHeadersDecoded;
    all.searches += answersReused;
    all.answersReused = answersReused;
    all.bytesRead = file.bytesRead();
    return all;
  }

  // The answer of the search for the sector with packed ID id from the track start at start, on
  // track trackIndex: the one kept when it was asked before, at no cost, else found in the chains
  // and kept.
  const SearchAnswers::Answer& answer(int32_t trackIndex, int64_t start, uint32_t id) {
    const uint32_t key = trackKey(id);
    const auto R = static_cast<int32_t>(recordNumber(id));
    if (const SearchAnswers::Answer* kept = answers.find(trackIndex, start, key, R)) {
      ++answersReused;
      return *kept;
    }
    const RecordChains::Found found = chains.find(start, id, file);
    return answers.keep(
        trackIndex, start, key, R,
        found.found ? static_cast<int32_t>(found.headerPosition) : SearchAnswers::Answer::kNotFound,
        found.dataSize);
  }

  ImageStream file;
  RecordChains chains;    // of the records the walks have met, valid for the open file
  SearchAnswers answers;  // of the searches made, for a search asked again
  int64_t answersReused = 0;
  int64_t firstHeadersDecoded = 0;  // of tracks' first records, where a run stopped

 private:
  ReaderLimits limits_;
};

}  // namespace image::engine
