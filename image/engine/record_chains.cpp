#include "record_chains.h"

#include <algorithm>
#include <climits>

namespace image::engine {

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
  size_ = 0;
  indexed_ = 0;
  highestHeld_ = -1;
  segmentCount_ = 0;
  laidOut_ = 0;
  hopsSinceRelay_ = 0;
  takenBeyond_ = 0;
  ++generation_;
  byPosition_.clear();
  byId_.clear();
  byListEnd_.clear();
  byTrack_.clear();
}

void RecordChains::relay() {
  const int32_t n = size_;
  int32_t* const parents = work_.laying.parents;
  int32_t* const sizes = work_.laying.sizes;
  int32_t* const heavy = work_.laying.heavy;
  // Each record's parent: the next place of its segment, or where the segment leads.
  for (int32_t segment = 0; segment < segmentCount_; ++segment) {
    const int32_t end = segmentEnd(segment);
    for (int32_t place = firsts_[segment]; place < end; ++place) {
      parents[place] = place + 1 < end ? place + 1 : leads_[segment];
    }
  }
  // The records of each subtree, children before parents: a successor lies later in the file.
  std::fill(sizes, sizes + n, 1);
  std::fill(heavy, heavy + n, kNone);
  byPosition_.forEach([parents, sizes](uint32_t, int32_t place) {
    if (parents[place] >= 0) sizes[parents[place]] += sizes[place];
  });
  byPosition_.forEach([parents, sizes, heavy](uint32_t, int32_t place) {
    const int32_t parent = parents[place];
    if (parent >= 0 && (heavy[parent] == kNone || sizes[place] > sizes[heavy[parent]])) {
      heavy[parent] = place;
    }
  });
  // Each heavy path, from the record whose parent took another child down to its deepest one,
  // becomes a segment, laid from the deepest record up. sizes take the new places; the old
  // place of each new segment's top waits in leadSegments_ until every place is known.
  int32_t laid = 0;
  segmentCount_ = 0;
  byPosition_.forEach([this, parents, sizes, heavy, &laid](uint32_t, int32_t top) {
    const int32_t parent = parents[top];
    if (parent >= 0 && heavy[parent] == top) return;
    int32_t length = 0;
    for (int32_t place = top; place != kNone; place = heavy[place]) ++length;
    int32_t at = laid + length;
    for (int32_t place = top; place != kNone; place = heavy[place]) sizes[place] = --at;
    firsts_[segmentCount_] = laid;
    leadSegments_[segmentCount_++] = top;
    laid += length;
  });
  for (int32_t segment = 0; segment < segmentCount_; ++segment) {
    const int32_t lead = parents[leadSegments_[segment]];
    leads_[segment] = lead >= 0 ? sizes[lead] : lead;
  }
  for (int32_t segment = 0; segment < segmentCount_; ++segment) {
    if (leads_[segment] >= 0) leadSegments_[segment] = segmentOf(leads_[segment]);
  }
  // Every record moves to its new place, along the cycles of the moves; heavy marks those moved.
  std::fill(heavy, heavy + n, 0);
  for (int32_t first = 0; first < n; ++first) {
    if (heavy[first] != 0) continue;
    Record carried = records_[first];
    int32_t from = first;
    do {
      const int32_t to = sizes[from];
      std::swap(carried, records_[to]);
      heavy[from] = 1;
      from = to;
    } while (from != first);
  }
  byPosition_.remapValues([sizes](int32_t place) { return sizes[place]; });
  // The indexes by ID and of the listings take every record again at its place.
  indexed_ = 0;
  byId_.clear();
  if (listingIndexes_) {
    byListEnd_.clear();
    byTrack_.clear();
    for (int32_t segment = 0; segment < segmentCount_; ++segment) {
      const int32_t end = segmentEnd(segment);
      for (int32_t place = firsts_[segment]; place < end; ++place) {
        noteForListings(place, place == firsts_[segment]);
      }
    }
  }
  laidOut_ = n;
  hopsSinceRelay_ = 0;
  ++generation_;  // cursors find their records again by position
  ++counted_.relays;
  counted_.recordsRelaid += n;
}

int32_t RecordChains::segmentOf(int32_t place) const {
  const int32_t* after = std::upper_bound(firsts_, firsts_ + segmentCount_, place);
  return static_cast<int32_t>(after - firsts_) - 1;
}

void RecordChains::indexUpTo(int32_t end) {
  if (end <= indexed_) return;
  const Record* first = records_ + indexed_;
  byId_.addRun(
      indexed_, end - indexed_, [first](int32_t i) { return idOrder(first[i].id); }, work_.merge);
  for (; indexed_ < end; ++indexed_) {
    const Record& record = records_[indexed_];
    ends_.set(indexed_, record.sectorCount == 0 ? kEndsAnyWalk : record.sectorCount - indexed_);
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

int32_t RecordChains::placeOf(int64_t position, int32_t from, int32_t& segment, ImageStream& file) {
  const int32_t held = heldAt(position, counted_.lookups);
  if (held != kNone) {
    // A record met before: the chain from `from` merges here into a segment met before.
    ++counted_.lookups;
    ++counted_.segmentsEntered;
    segment = segmentOf(held);
    hop(segment, 1);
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
    if (takenBeyond_ < kBeyondPerRecordHeld * capacity_) {
      beyond_ = Record{position, packId(header.id), static_cast<uint16_t>(header.sectorCount),
                       static_cast<uint16_t>(header.dataSize)};
      ++takenBeyond_;
      ++counted_.recordsBeyond;
      return kBeyond;
    }
    // It starts over, and the walk goes on from here as from a track's first record.
    clear();
    ++counted_.startsOver;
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
    hop(segment, 1);
    return lead;
  }
  const int32_t from = segment;
  return placeOf(records_[place].next(), from, segment, file);
}

RecordChains::Found RecordChains::find(int64_t start, uint32_t id, ImageStream& file) {
  relayWhereDue();
  ++counted_.searches;
  Found result;
  int32_t examined = 0;  // records examined before the one at place
  int32_t segment = kNone;
  int32_t place = placeOf(start, kNone, segment, file);
  while (place != kNone) {
    if (place == kBeyond) {
      // Beyond a full pool the walk takes one record at a time, as the plain walk does.
      const Record record = beyond_;
      ++examined;
      if (record.holds(id)) {
        result.found = true;
        result.headerPosition = record.position;
        result.dataSize = record.dataSize;
        break;
      }
      if (record.endsWalk(examined)) break;
      place = placeOf(record.next(), kNone, segment, file);
      continue;
    }
    const int32_t end = segmentEnd(segment);
    int32_t stop = kNone;
    int32_t match = kNone;
    if (end - place <= kRecordsRead) {
      // A few records, as at the front of a walk that meets records for the first time, or a
      // short segment: read as they stand, in fewer steps than a lookup takes.
      int32_t q = place;
      for (; q < end; ++q) {
        const Record& record = records_[q];
        if (record.holds(id)) {
          match = q;
          break;
        }
        if (record.endsWalk(examined + (q - place) + 1)) {
          stop = q;
          break;
        }
      }
      hop(segment, std::min(q, end - 1) - place + 1);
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
    place = following(end - 1, segment, file);
  }
  counted_.recordsExamined += examined;
  return result;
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
  const Record& record = place == kBeyond ? beyond_ : records_[place];
  header = record.header();
  position = record.position;
  cursor.next_ = record.next();
  cursor.place_ = place == kBeyond ? kNone : place;
  cursor.generation_ = generation_;
  return true;
}

}  // namespace image::engine
