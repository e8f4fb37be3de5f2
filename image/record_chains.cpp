#include "record_chains.h"

#include <algorithm>
#include <climits>


namespace image {

void RecordChains::limit(int32_t records, int32_t blockEntries, bool listingIndexes) {
  capacity_ = std::clamp(records, kLeastCapacity, kCapacity);
  listingIndexes_ = listingIndexes;
  byPosition_.limitBlocks(blockEntries);
  byId_.limitBlocks(blockEntries);
  byListEnd_.limitBlocks(blockEntries);
  byTrack_.limitBlocks(blockEntries);
  clear();
}

void RecordChains::clear() {
  empty();
  startCount_ = 0;
  startsOver_ = false;
}

void RecordChains::empty() {
  size_ = 0;
  indexed_ = 0;
  highestHeld_ = -1;
  segmentCount_ = 0;
  ++generation_;
  byPosition_.clear();
  byId_.clear();
  byListEnd_.clear();
  byTrack_.clear();
}

void RecordChains::addStart(int64_t position) {
  if (startCount_ < kMostStarts) starts_[startCount_++] = position;
}

void RecordChains::sealStarts() {
  std::sort(starts_, starts_ + startCount_);
  startCount_ = static_cast<int32_t>(std::unique(starts_, starts_ + startCount_) - starts_);
  for (int32_t k = 0; k < startCount_; ++k) landings_[k] = Landing{starts_[k], 0, INT32_MAX, false};
}

bool RecordChains::usualKey(uint32_t id) {
  const SectorId key = unpackId(id);
  return key.C < D88DiskHeader::kTrackCount / 2 && key.H <= 1 && key.N <= kLargestUsualSizeCode;
}

const RecordChains::Landing* RecordChains::landingOf(int64_t position) const {
  const int64_t* at = startFrom(position);
  if (at == starts_ + startCount_ || *at != position) return nullptr;
  const Landing& landing = landings_[at - starts_];
  return landing.examined > 0 || landing.ended ? &landing : nullptr;
}

void RecordChains::landFurther(Landing& landing) {
  if (landing.ended) return;
  int32_t place = heldAt(landing.position, counted_.landingLookups);
  if (place == kNone) return;
  int32_t segment = segmentOf(place);
  for (int32_t entered = 0; entered < kMostSegmentsLandedOver; ++entered) {
    counted_.landingLookups += 4;
    const int32_t end = segmentEnd(segment);
    indexUpTo(end);
    const int32_t threshold = landing.examined - place + 1;
    const int32_t usual = unusual_.firstAtMost(place, end, 0);
    const int32_t stop = ends_.firstAtMost(place, end, threshold);
    if (stop != kNone && (usual == kNone || stop < usual)) {
      landing.examined += stop - place + 1;
      landing.ended = true;
      return;
    }
    // The records passed here, the kth of the walk from the start at place q, leave it count(q)
    // - k more: the value the tree holds, less the threshold.
    const int32_t passed = usual != kNone ? usual : end;
    const int64_t least = int64_t{ends_.minimum(place, passed)} - threshold;
    landing.slack = static_cast<int32_t>(std::min<int64_t>(landing.slack, least));
    landing.examined += passed - place;
    if (usual != kNone) {
      landing.position = records_[usual].position;
      return;
    }
    const int32_t lead = leads_[segment];
    if (lead == kFileEnds) {
      landing.ended = true;
      return;
    }
    if (lead == kNotLearnt) {
      landing.position = records_[end - 1].next();
      return;
    }
    place = lead;
    segment = segmentOf(place);
  }
  landing.position = records_[place].position;
}

void RecordChains::startOver() {
  for (int32_t k = 0; k < startCount_; ++k) landFurther(landings_[k]);
  startsOver_ = true;
  empty();
  ++counted_.startsOver;
}

int32_t RecordChains::segmentOf(int32_t place) const {
  const int32_t* after = std::upper_bound(firsts_, firsts_ + segmentCount_, place);
  return static_cast<int32_t>(after - firsts_) - 1;
}

void RecordChains::indexUpTo(int32_t end) {
  for (; indexed_ < end; ++indexed_) {
    const Record& record = records_[indexed_];
    byId_.add(idOrder(record.id), indexed_);
    ends_.set(indexed_, record.sectorCount == 0 ? kEndsAnyWalk : record.sectorCount - indexed_);
    unusual_.set(indexed_, usualKey(record.id) ? 0 : 1);
    counted_.recordsIndexed += 1;
  }
}

int32_t RecordChains::firstHolding(uint32_t id, int32_t from, int32_t to) {
  uint32_t key = 0;
  int32_t place = 0;
  const uint32_t sought = idOrder(id);
  if (!byId_.lowerBound(sought, from, key, place)) return kNone;
  return key == sought && place < to ? place : kNone;
}

int32_t RecordChains::heldAt(int64_t position, int64_t& lookups) {
  // A header that the file delivers whole lies below 2^31; one beyond is past the file's end. A
  // position above every one held, as a walk through records met for the first time reaches
  // them, is not held and needs no lookup.
  if (position < 0 || position > highestHeld_) return kNone;
  ++lookups;
  uint32_t key = 0;
  int32_t place = 0;
  const auto sought = static_cast<uint32_t>(position);
  return byPosition_.lowerBound(sought, 0, key, place) && key == sought ? place : kNone;
}

int32_t RecordChains::placeOf(int64_t position, int32_t from, int32_t& segment,
                              ImageStream& file) {
  const int32_t held = heldAt(position, counted_.lookups);
  if (held != kNone) {
    // A record met before: the chain from `from` merges here into a segment met before.
    ++counted_.lookups;
    ++counted_.segmentsEntered;
    segment = segmentOf(held);
    if (from != kNone) lead(from, held, segment);
    return held;
  }
  const unsigned char* bytes = file.view(position, D88SectorHeader::kSize);
  if (bytes == nullptr) {
    if (from != kNone) leads_[from] = kFileEnds;
    return kNone;
  }
  ++counted_.headersDecoded;
  return add(static_cast<int32_t>(position), decodeSectorHeader(bytes), from, segment);
}

int32_t RecordChains::add(int32_t position, const D88SectorHeader& header, int32_t from,
                          int32_t& segment) {
  if (size_ == capacity_) {
    // Full: it starts over, and the walk goes on from here as from a track's first record.
    startOver();
    from = kNone;
  }
  const int32_t place = size_++;
  const Record record = {position, packId(header.id), static_cast<uint16_t>(header.sectorCount),
                         static_cast<uint16_t>(header.dataSize)};
  records_[place] = record;
  byPosition_.add(static_cast<uint32_t>(position), place);
  highestHeld_ = std::max(highestHeld_, position);
  counted_.lookups += 1;
  // The last segment goes on with this record where its last record leads here and no walk has
  // gone on past it yet; anything else starts a segment.
  const int32_t last = segmentCount_ - 1;
  const bool extends =
      last >= 0 && leads_[last] == kNotLearnt && records_[place - 1].next() == position;
  if (extends) {
    segment = last;
  } else {
    segment = segmentCount_++;
    firsts_[segment] = place;
    leads_[segment] = kNotLearnt;
  }
  if (listingIndexes_) noteForListings(place, !extends);
  if (from != kNone && from != segment) lead(from, place, segment);
  return place;
}

int32_t RecordChains::following(int32_t place, int32_t& segment, ImageStream& file) {
  if (place + 1 < segmentEnd(segment)) return place + 1;
  const int32_t lead = leads_[segment];
  if (lead == kFileEnds) return kNone;
  if (lead != kNotLearnt) {
    ++counted_.segmentsEntered;
    segment = leadSegments_[segment];
    return lead;
  }
  const int32_t from = segment;
  return placeOf(records_[place].next(), from, segment, file);
}

RecordChains::Found RecordChains::find(int64_t start, uint32_t id, ImageStream& file) {
  ++counted_.searches;
  Found result;
  int32_t examined = 0;  // records examined before the one at place
  int64_t from = start;
  // Landings serve usual keys, and there are none before the pool first started over.
  const bool landings = startsOver_ && usualKey(id);
  if (const Landing* landing = landings ? landingOf(start) : nullptr) {
    ++counted_.landingsTaken;
    examined = landing->examined;
    from = landing->position;
    if (landing->ended) {
      counted_.recordsExamined += examined;
      return result;
    }
  }
  int64_t nextStart = landings ? from : INT64_MAX;  // where landsAt looks next
  int32_t segment = kNone;
  int32_t place = placeOf(from, kNone, segment, file);
  while (place != kNone) {
    const int32_t end = segmentEnd(segment);
    int32_t stop = kNone;
    int32_t match = kNone;
    if (end - place <= kRecordsRead) {
      // A few records, as at the front of a walk that meets records for the first time, or a
      // short segment: read as they stand, in fewer steps than a lookup takes.
      for (int32_t q = place; q < end; ++q) {
        const Record& record = records_[q];
        // A count of 0 ends the walk before its record is matched; any other is matched first.
        if (record.sectorCount != 0 && record.id == id) {
          match = q;
          break;
        }
        if (record.sectorCount <= examined + (q - place) + 1) {
          stop = q;
          break;
        }
      }
    } else {
      counted_.lookups += 2;
      indexUpTo(end);
      stop = ends_.firstAtMost(place, end, examined - place + 1);
      match = firstHolding(id, place, end);
    }
    if (match != kNone &&
        (stop == kNone || match < stop || (match == stop && records_[match].sectorCount != 0))) {
      examined += match - place + 1;
      result.found = true;
      result.headerPosition = records_[match].position;
      result.dataSize = records_[match].dataSize;
      break;
    }
    if (stop != kNone) {
      examined += stop - place + 1;
      break;
    }
    examined += end - place;
    if (leads_[segment] == kNotLearnt) {
      // The walk meets the record after the segment anew: where it is a track start whose
      // landing serves, it goes on there.
      int64_t next = records_[end - 1].next();
      if (landsAt(next, examined, nextStart)) {
        place = placeOf(next, kNone, segment, file);
        continue;
      }
    }
    place = following(end - 1, segment, file);
  }
  counted_.recordsExamined += examined;
  return result;
}

bool RecordChains::landsAt(int64_t& position, int32_t& examined, int64_t& nextStart) {
  if (position < nextStart) return false;
  ++counted_.landingLookups;
  const int64_t* at = startFrom(position);
  const int64_t* after = at != starts_ + startCount_ && *at == position ? at + 1 : at;
  nextStart = after != starts_ + startCount_ ? *after : INT64_MAX;
  if (at == after) return false;
  const Landing& landing = landings_[at - starts_];
  if (landing.examined == 0 || landing.ended || examined >= landing.slack) return false;
  ++counted_.landingsTaken;
  examined += landing.examined;
  position = landing.position;
  return true;
}

bool RecordChains::take(Cursor& cursor, ImageStream& file, D88SectorHeader& header,
                        int64_t& position) {
  int32_t place = kNone;
  if (cursor.place_ != kNone && cursor.generation_ == generation_) {
    place = following(cursor.place_, cursor.segment_, file);
  } else {
    place = placeOf(cursor.next_, kNone, cursor.segment_, file);
  }
  if (place == kNone) return false;
  ++counted_.recordsListed;
  const Record& record = records_[place];
  header = record.header();
  position = record.position;
  cursor.next_ = record.next();
  cursor.place_ = place;
  cursor.generation_ = generation_;
  return true;
}

}  // namespace image
