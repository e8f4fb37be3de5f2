// The surveys of listing walks over the chains: the listing indexes the pool keeps for them, and
// the walk along segments that reads each part of a survey off them.
#include <algorithm>
#include <climits>

#include "packed_id.h"
#include "record_chains.h"

namespace image::engine {

namespace {

bool sameRun(const RunGroup& a, const RunGroup& b) {
  return packId(a.first) == packId(b.first) && a.lastR == b.lastR;
}

}  // namespace

struct RecordChains::ListingWalk {
  ListingWalk(ListingSurvey& taker, uint32_t own) : survey(taker), ownKey(own) {}

  ListingSurvey& survey;
  uint32_t ownKey;  // the cylinder and head of its own records, by cylinderAndHead
  ListingTotals totals;
  bool wantsLeading = true;
  bool wantsGroups = true;
  // The run the walk is in: its first ID and the ID of its last record so far.
  bool inRun = false;
  uint32_t runFirst = 0;
  uint32_t runLast = 0;
  // The group of runs before it, not yet given to the survey.
  bool inGroup = false;
  RunGroup group;

  // Takes `copies` runs in a row, from first to the record of ID last; a run alike the group
  // before it adds to its repeats.
  void runs(uint32_t first, uint32_t last, int32_t copies) {
    if (!wantsGroups) return;
    RunGroup run;
    run.first = unpackId(first);
    run.lastR = static_cast<int32_t>(recordNumber(last));
    run.repeats = copies;
    if (inGroup && sameRun(group, run)) {
      group.repeats += copies;
      return;
    }
    if (inGroup) wantsGroups = survey.group(group);
    group = run;
    inGroup = wantsGroups;
  }
  // Ends the run the walk is in.
  void endRun() {
    if (inRun) runs(runFirst, runLast, 1);
    inRun = false;
  }
  void finish() {
    endRun();
    if (inGroup && wantsGroups) survey.group(group);
    inGroup = false;
  }
};

void RecordChains::noteForListings(int32_t place, bool first) {
  const Record& record = records_[place];
  byTrack_.add(cylinderAndHead(record.id), place);
  if (record.sectorCount != 0) {
    byListEnd_.add(static_cast<uint32_t>(place - record.sectorCount + kMostListed), place);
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
  clearFlag(runStarts_, place);
  clearFlag(groupStarts_, place);
  if (first) {
    // A segment's first run starts a group: the walks that enter there compare it themselves.
    setFlag(runStarts_, place);
    setFlag(groupStarts_, place);
    runBeforeIt_ = kNone;
    lastRunStart_ = place;
    return;
  }
  if (continues(records_[place - 1].id, record.id)) return;
  setFlag(runStarts_, place);
  // The run before is whole now: it starts a group unless it repeats the run before it, which
  // a run of the same first ID and length does.
  const int32_t before = runBeforeIt_;
  const int32_t start = lastRunStart_;
  const bool repeats = before != kNone && start - before == place - start &&
                       records_[before].id == records_[start].id;
  if (!repeats) setFlag(groupStarts_, start);
  runBeforeIt_ = start;
  lastRunStart_ = place;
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

void RecordChains::runsOf(ListingWalk& walk, int32_t from, int32_t last) {
  // The record the walk enters with goes on with its run, or starts one; the walk compares it
  // itself, since walks enter a segment from records of their own.
  const uint32_t entered = records_[from].id;
  if (walk.inRun && continues(walk.runLast, entered)) {
    walk.runLast = entered;
  } else {
    walk.endRun();
    walk.inRun = true;
    walk.runFirst = walk.runLast = entered;
  }
  if (from == last) return;
  // After it the runs of the segment are the walk's own: its last one may go on past last.
  const int32_t final = lastFlag(runStarts_, from + 1, last + 1);
  if (final == kNone) {
    walk.runLast = records_[last].id;
    return;
  }
  int32_t run = firstFlag(runStarts_, from + 1, last + 1);
  if (run > from + 1) walk.runLast = records_[run - 1].id;
  walk.endRun();
  // Every run before the final one is whole, and so is what its flags say of it: runs that do
  // not start a group repeat the run before them, so a group is taken at once.
  while (run < final && walk.wantsGroups) {
    counted_.lookups += 2;
    const int32_t next = firstFlag(runStarts_, run + 1, final + 1);
    int32_t groupEnd = firstFlag(groupStarts_, run + 1, final + 1);
    if (groupEnd == kNone) groupEnd = final;
    walk.runs(records_[run].id, records_[next - 1].id, (groupEnd - run) / (next - run));
    run = groupEnd;
  }
  walk.inRun = true;
  walk.runFirst = records_[final].id;
  walk.runLast = records_[last].id;
}

void RecordChains::surveyOne(ListingWalk& walk, const Record& record) {
  ListingTotals& totals = walk.totals;
  const int32_t count = record.sectorCount;
  totals.lowestCount = totals.records == 0 ? count : std::min(totals.lowestCount, count);
  totals.highestCount = totals.records == 0 ? count : std::max(totals.highestCount, count);
  ++totals.records;
  totals.lastCount = count;
  const D88SectorHeader header = record.header();
  if (walk.wantsLeading) walk.wantsLeading = walk.survey.leading(header);
  if (cylinderAndHead(record.id) == walk.ownKey) {
    walk.survey.own(header);
    ++totals.ownRecords;
  }
  if (!walk.wantsGroups) return;
  if (walk.inRun && continues(walk.runLast, record.id)) {
    walk.runLast = record.id;
    return;
  }
  walk.endRun();
  walk.inRun = true;
  walk.runFirst = walk.runLast = record.id;
}

void RecordChains::surveyRange(ListingWalk& walk, int32_t from, int32_t last) {
  ListingTotals& totals = walk.totals;
  auto less = [](int32_t a, int32_t b) { return std::min(a, b); };
  auto more = [](int32_t a, int32_t b) { return std::max(a, b); };
  const int32_t least = extremeCount(from, last + 1, leastOfWord_, less);
  const int32_t most = extremeCount(from, last + 1, mostOfWord_, more);
  totals.lowestCount = totals.records == 0 ? least : std::min(totals.lowestCount, least);
  totals.highestCount = totals.records == 0 ? most : std::max(totals.highestCount, most);
  totals.records += last - from + 1;
  totals.lastCount = records_[last].sectorCount;
  for (int32_t place = from; place <= last && walk.wantsLeading; ++place) {
    const Record& record = records_[place];
    walk.wantsLeading = walk.survey.leading(record.header());
  }
  // The records of its own cylinder and head: the first of each stretch of them found by the
  // index, the rest of the stretch taken as they stand.
  uint32_t key = 0;
  int32_t place = from;
  for (;;) {
    ++counted_.lookups;
    if (!byTrack_.lowerBound(walk.ownKey, place, key, place) || key != walk.ownKey ||
        place > last) {
      break;
    }
    for (; place <= last && cylinderAndHead(records_[place].id) == walk.ownKey; ++place) {
      walk.survey.own(records_[place].header());
      ++totals.ownRecords;
    }
  }
  if (walk.wantsGroups) runsOf(walk, from, last);
}

ListingTotals RecordChains::surveyListing(int64_t start, uint8_t C, uint8_t H,
                                          ListingSurvey& survey, ImageStream& file) {
  ListingWalk walk(survey, packId(C, H, 0, 0));
  if (!listingIndexes_) return walk.totals;
  int32_t segment = kNone;
  int32_t place = placeOf(start, kNone, segment, file);
  while (place != kNone) {
    if (place == kBeyond) {
      // Beyond a full pool the walk takes one record at a time.
      const Record record = beyond_;
      const bool ends = record.sectorCount == walk.totals.records + 1;
      surveyOne(walk, record);
      if (ends || walk.totals.records == kMostListed) break;
      place = placeOf(record.next(), kNone, segment, file);
      continue;
    }
    const int32_t listed = walk.totals.records;
    // The records of the segment from place on that the walk lists: up to the most it takes,
    // and up to the first whose count equals the number listed with it.
    int32_t last = std::min(segmentEnd(segment) - 1, place + (kMostListed - listed) - 1);
    uint32_t key = 0;
    int32_t end = 0;
    const auto sought = static_cast<uint32_t>(place - listed - 1 + kMostListed);
    ++counted_.lookups;
    const bool ends =
        byListEnd_.lowerBound(sought, place, key, end) && key == sought && end <= last;
    if (ends) last = end;
    surveyRange(walk, place, last);
    if (ends || walk.totals.records == kMostListed) break;
    // A pool that starts over here forgets the places behind the walk, which keeps only IDs of
    // them, and goes on from the record it reached as from a new start.
    place = following(last, segment, file);
  }
  walk.finish();
  return walk.totals;
}

}  // namespace image::engine
