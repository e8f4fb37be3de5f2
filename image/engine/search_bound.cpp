/*
 * Compares measured counters with the cost rule one inequality at a time, and returns a fixed text
 * for the first that fails, or null when all hold.
 */
#include "search_bound.h"

namespace image::engine {

const char* searchBoundBroken(const ReaderCounters& cost, int64_t plainExamined) {
  if (cost.searches == 0) return nullptr;
  // SearchEngine::counters() adds reused answers to searches too, so a repeated search gets past
  // the test above and ends here, without reaching the plain-walk comparison.
  if (cost.answersReused > 0) {
    return cost.steps() == 0 ? nullptr : "an answer kept from before cost steps";
  }
  if (cost.recordsExamined != plainExamined) return "it examined other records than the plain walk";
  if (cost.headersDecoded > plainExamined)
    return "it decoded more records than the plain walk examines";
  if (cost.segmentsEntered > plainExamined)
    return "it entered more segments than the plain walk examines records";
  // With 2 segments entered and 3 records decoded, 4 + 8 + 6 = 18 lookups pass and 19 fail.
  if (cost.lookups > SearchBound::kLookupsPerSearch +
                         SearchBound::kLookupsPerSegment * cost.segmentsEntered +
                         SearchBound::kLookupsPerRecord * cost.headersDecoded) {
    return "its lookups exceed 4 + 4 a segment + 2 a record decoded";
  }
  return nullptr;
}

const char* commandBoundBroken(const ReaderCounters& cost, int64_t plainExamined) {
  if (cost.headersDecoded > plainExamined + cost.recordsListed) {
    return "it decoded more records than its plain walks examine and its listings list";
  }
  if (cost.recordsIndexed > cost.headersDecoded + cost.recordsRelaid) {
    return "it indexed a record more than once for each time it was decoded or laid out";
  }
  // Multiplying the relaid records, instead of dividing the steps, loses no remainder to integer
  // rounding.
  if (RecordChains::kHopsPerRelaidRecord * cost.recordsRelaid >
      cost.segmentsEntered + cost.recordsExamined + cost.recordsListed) {
    return "it laid out more records than its walks paid for";
  }
  return nullptr;
}

}  // namespace image::engine
