// The surveys of listing walks over the chains: the listing indexes the pool keeps for them, and
// the walk along segments that reads each part of a survey off them.
#include <algorithm>
#include <climits>

#include "packed_id.h"
#include "record_chains.h"

namespace image::engine {

void RecordChains::noteForListings(int32_t place, bool first) {
  const Record& record = records_[place];
  byTrack_.add(cylinderAndHead(record.id), place);
  if (record.sectorCount != 0) {
    byListEnd_.add(static_cast<uint32_t>(place - record.sectorCount + kMostListedRecords), place);
  }
  counted_.lookups += 2;
  const int32_t word = place / 64;
  if (place % 64 == 0) {
    leastOfWord_[word] = record.sectorCount;
    mostOfWord_[word] = record.sectorCount;
  } else {
    leastOfWord_[word] = std::min(leastOfWord_[word], record.sectorCount);
    mostOfWord_[word] = std::max(mostOfWord_[word], record.sectorCount);
  }
  poolMarks_.note(records_, place, first);
}

void RecordChains::RunMarks::note(const Record* records, int32_t place, bool first) {
  clearFlag(runStarts, place);
  clearFlag(groupStarts, place);
  if (first) {
    // A stretch's first run starts a group: the walks that enter there compare it themselves.
    setFlag(runStarts, place);
    setFlag(groupStarts, place);
    runBeforeIt = kNone;
    lastRunStart = place;
    return;
  }
  if (continues(records[place - 1].id, records[place].id)) return;
  setFlag(runStarts, place);
  // The run before is whole now: it starts a group unless it repeats the run before it, which
  // a run of the same first ID and length does.
  const int32_t before = runBeforeIt;
  const int32_t start = lastRunStart;
  const bool repeats =
      before != kNone && start - before == place - start && records[before].id == records[start].id;
  if (!repeats) setFlag(groupStarts, start);
  runBeforeIt = start;
  lastRunStart = place;
}

int32_t RecordChains::firstFlag(const uint64_t* flags, int32_t from, int32_t to) {
  for (int32_t word = from / 64; word * 64 < to; ++word) {
    uint64_t bits = flags[word];
    if (word == from / 64) bits &= ~uint64_t{0} << (from % 64);
    if (bits == 0) continue;
    const int32_t place = word * 64 + __builtin_ctzll(bits);
    return place < to ? place : kNone;
  }
  return kNone;
}

int32_t RecordChains::lastFlag(const uint64_t* flags, int32_t from, int32_t to) {
  if (from >= to) return kNone;
  for (int32_t word = (to - 1) / 64; word >= from / 64; --word) {
    uint64_t bits = flags[word];
    if (word == (to - 1) / 64 && to % 64 != 0) bits &= (uint64_t{1} << (to % 64)) - 1;
    if (bits == 0) continue;
    const int32_t place = word * 64 + 63 - __builtin_clzll(bits);
    return place >= from ? place : kNone;
  }
  return kNone;
}

template <typename Better>
int32_t RecordChains::extremeCount(int32_t from, int32_t to, const uint16_t* ofWord,
                                   Better better) const {
  int32_t extreme = records_[from].sectorCount;
  for (int32_t place = from; place < to;) {
    if (place % 64 == 0 && place + 64 <= to) {
      extreme = better(extreme, ofWord[place / 64]);
      place += 64;
    } else {
      extreme = better(extreme, records_[place++].sectorCount);
    }
  }
  return extreme;
}

// A stretch of records from `from` to `last`, read by the marks of its runs and groups.
class RecordChains::MarkedSpan : public ListingSpan {
 public:
  MarkedSpan(const Record* records, const RunMarks& marks, int32_t from, int32_t last)
      : records_(records), marks_(marks), from_(from), last_(last) {}

  int32_t size() const final { return last_ - from_ + 1; }
  D88SectorHeader header(int32_t k) const final { return records_[from_ + k].header(); }
  int32_t firstRunStart(int32_t from, int32_t to) const final {
    if (from == 0) return 0;
    return inSpan(firstFlag(marks_.runStarts, from_ + from, from_ + to));
  }
  int32_t lastRunStart(int32_t from, int32_t to) const final {
    const int32_t last = inSpan(lastFlag(marks_.runStarts, from_ + std::max(from, 1), from_ + to));
    return last != kNone || from > 0 ? last : 0;
  }
  int32_t firstGroupStart(int32_t from, int32_t to) const final {
    if (from == 0) return 0;
    return inSpan(firstFlag(marks_.groupStarts, from_ + from, from_ + to));
  }

 protected:
  int32_t inSpan(int32_t place) const { return place == kNone ? kNone : place - from_; }

  const Record* records_;
  const RunMarks& marks_;
  int32_t from_;
  int32_t last_;
};

// A stretch of a segment's places, from `from` to `last`, read by the marks the pool keeps.
class RecordChains::PoolSpan final : public MarkedSpan {
 public:
  PoolSpan(RecordChains& chains, int32_t from, int32_t last)
      : MarkedSpan(chains.records_, chains.poolMarks_, from, last), chains_(chains) {}

  int32_t firstOfTrack(int32_t from, uint8_t C, uint8_t H) const override {
    const uint32_t sought = packId(C, H, 0, 0);
    uint32_t key = 0;
    int32_t place = 0;
    ++chains_.counted_.lookups;
    if (!chains_.byTrack_.lowerBound(sought, from_ + from, key, place) || key != sought ||
        place > last_) {
      return kNone;
    }
    return place - from_;
  }
  int32_t lowestCount() const override {
    return chains_.extremeCount(from_, last_ + 1, chains_.leastOfWord_,
                                [](int32_t a, int32_t b) { return std::min(a, b); });
  }
  int32_t highestCount() const override {
    return chains_.extremeCount(from_, last_ + 1, chains_.mostOfWord_,
                                [](int32_t a, int32_t b) { return std::max(a, b); });
  }

 private:
  RecordChains& chains_;
};

// Records met one after another beyond a full pool, read as they stand.
class RecordChains::BeyondSpan final : public MarkedSpan {
 public:
  BeyondSpan(const RecordChains& chains, int32_t count)
      : MarkedSpan(chains.beyondListed_, chains.beyondMarks_, 0, count - 1) {}

  int32_t firstOfTrack(int32_t from, uint8_t C, uint8_t H) const override {
    const uint32_t sought = packId(C, H, 0, 0);
    for (int32_t k = from; k <= last_; ++k) {
      if (cylinderAndHead(records_[k].id) == sought) return k;
    }
    return kNone;
  }
  int32_t lowestCount() const override {
    return extremeCount([](int32_t a, int32_t b) { return std::min(a, b); });
  }
  int32_t highestCount() const override {
    return extremeCount([](int32_t a, int32_t b) { return std::max(a, b); });
  }

 private:
  // The count better than every other, taken record by record.
  template <typename Better>
  int32_t extremeCount(Better better) const {
    int32_t extreme = records_[0].sectorCount;
    for (int32_t k = 1; k <= last_; ++k) extreme = better(extreme, records_[k].sectorCount);
    return extreme;
  }
};

void RecordChains::takeAhead(int32_t segment, int32_t place, int32_t listed, int32_t most,
                             ImageStream& file) {
  if (segment != segmentCount_ - 1 || place != size_ - 1) return;
  for (int32_t last = place; last < most && size_ < capacity_ && leads_[segment] == kNotLearnt;) {
    const Record& record = records_[last];
    if (record.sectorCount == listed + (last - place) + 1) return;
    int32_t reached = segment;
    if (placeOf(record.next(), segment, reached, file) != ++last || reached != segment) return;
  }
}

int32_t RecordChains::walkListing(int64_t start, ListingWalker& walker, ImageStream& file) {
  if (!listingIndexes_) return 0;
  int32_t listed = 0;
  int32_t segment = kNone;
  int32_t place = placeOf(start, kNone, segment, file);
  while (place != kNone) {
    if (place == kBeyond) {
      // Beyond a full pool the walk takes records one at a time, handed on together: as many as
      // it takes ahead in the pool, up to the next record the pool holds.
      const int32_t most = std::min(kBeyondListed, std::max(listed, kLeastTakenAhead) + 1);
      int32_t count = 0;
      bool ends = false;
      while (place == kBeyond) {
        const Record& record = beyondListed_[count] = beyond_;
        beyondMarks_.note(beyondListed_, count, count == 0);
        ++count;
        ++listed;
        ends = record.sectorCount == listed;
        if (ends || listed == kMostListedRecords || count == most) break;
        place = placeOf(record.next(), kNone, segment, file);
      }
      counted_.recordsListed += count;
      if (!walker.span(BeyondSpan(*this, count)) || ends || listed == kMostListedRecords) break;
      // Where the walk stopped at the most it hands on at once, it reads on from the last.
      if (place == kBeyond) place = placeOf(beyondListed_[count - 1].next(), kNone, segment, file);
      continue;
    }
    // The records of the segment from place on that the walk lists: up to the most it takes,
    // and up to the first whose count equals the number listed with it.
    const int32_t most = place + (kMostListedRecords - listed) - 1;
    takeAhead(segment, place, listed, std::min(most, place + std::max(listed, kLeastTakenAhead)),
              file);
    int32_t last = std::min(segmentEnd(segment) - 1, most);
    uint32_t key = 0;
    int32_t end = 0;
    const auto sought = static_cast<uint32_t>(place - listed - 1 + kMostListedRecords);
    ++counted_.lookups;
    const bool ends =
        byListEnd_.lowerBound(sought, place, key, end) && key == sought && end <= last;
    if (ends) last = end;
    listed += last - place + 1;
    counted_.recordsListed += last - place + 1;
    if (!walker.span(PoolSpan(*this, place, last)) || ends || listed == kMostListedRecords) break;
    // A pool that starts over here forgets the places behind the walk, which keeps only IDs of
    // them, and goes on from the record it reached as from a new start.
    place = following(last, segment, file);
  }
  return listed;
}

}  // namespace image::engine
