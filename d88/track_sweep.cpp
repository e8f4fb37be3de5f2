#include "track_sweep.h"

#include <algorithm>
#include <iterator>

#include "packed_id.h"

namespace tool {

namespace {

constexpr int32_t kMostRecords = d88::D88Image::kMostTrackRecords;

d88::SectorId idOf(uint32_t packed) { return d88::unpackId(packed); }

// Whether record `next` goes on the run of consecutive sector numbers that `before` is in.
bool continues(uint32_t before, uint32_t next) {
  return d88::trackKey(before) == d88::trackKey(next) &&
         d88::recordNumber(next) == d88::recordNumber(before) + 1;
}

}  // namespace

void TrackSweep::clear() {
  taken_ = 0;
  sequences_ = 0;
  lowHead_ = lowTail_ = highHead_ = highTail_ = 0;
  for (auto* table : {&last_, &beforeLast_, &lastOtherCode_, &lastOtherSize_}) {
    for (auto& row : *table) std::fill(std::begin(row), std::end(row), -1);
  }
  std::fill(std::begin(own_), std::end(own_), 0);
}

void TrackSweep::survey(d88::D88Image& reader, TrackQuery* queries, int32_t count) {
  count = std::min(count, kMostGroups);
  std::sort(queries, queries + count, [](const TrackQuery& a, const TrackQuery& b) {
    return a.start < b.start || (a.start == b.start && a.trackIndex < b.trackIndex);
  });
  queries_ = queries;
  queryCount_ = count;
  std::fill(done_, done_ + count, false);
  for (int32_t first = 0; first < count; ++first) {
    if (!done_[first]) sweepFrom(reader, first);
  }
}

void TrackSweep::sweepFrom(d88::D88Image& reader, int32_t first) {
  const TrackQuery* queries = queries_;
  const int32_t count = queryCount_;
  passStart_ = taken_;
  groupCount_ = 0;
  openGroups_ = 0;
  d88::D88Image::RecordCursor cursor(queries[first].start);
  d88::D88SectorHeader header;
  int64_t position = 0;
  int32_t joining = first;  // the next query, in the order of starts, that may join
  int32_t lastTaken = -1;
  while (reader.nextRecord(cursor, header, position)) {
    const int32_t j = taken_++;
    groupAt_[j & kMask] = -1;
    // Queries starting at a place the pass stepped over lie elsewhere; a later pass takes them.
    while (joining < count && queries[joining].start < position) ++joining;
    if (joining < count && queries[joining].start == position && !done_[joining]) {
      Group& group = groups_[groupCount_];
      group = Group{j, joining, 0, true};
      for (; joining < count && queries[joining].start == position; ++joining) {
        ownBefore_[joining] = own_[queries[joining].trackIndex];
        done_[joining] = true;
        ++group.count;
      }
      groupAt_[j & kMask] = groupCount_++;
      ++openGroups_;
    }
    take(j, header);
    lastTaken = j;
    // A listing walk ends at the record whose count equals the records it listed, or at the
    // most records a listing takes.
    for (const int32_t start : {header.sectorCount > 0 ? j - header.sectorCount + 1 : -1,
                                j - (kMostRecords - 1)}) {
      if (start < passStart_) continue;
      const int32_t group = groupAt_[start & kMask];
      if (group >= 0 && groups_[group].open) finish(group, j);
    }
    if (openGroups_ == 0) return;
  }
  // The file ends: every walk still open ends at the last record it could read.
  for (int32_t group = 0; group < groupCount_; ++group) {
    if (groups_[group].open) finish(group, lastTaken);
  }
  // Where not even the first record can be read, the tracks there list none.
  for (int32_t k = first; k < count && queries[k].start == queries[first].start; ++k) {
    if (done_[k]) continue;
    done_[k] = true;
    *queries[k].survey = TrackSurvey();
    queries[k].survey->index = queries[k].trackIndex;
  }
}

void TrackSweep::take(int32_t j, const d88::D88SectorHeader& header) {
  const int32_t slot = j & kMask;
  id_[slot] = d88::packId(header.id.C, header.id.H, header.id.R, header.id.N);
  count_[slot] = static_cast<uint16_t>(header.sectorCount);
  size_[slot] = static_cast<uint16_t>(header.dataSize);
  runEnd_[slot] = -1;
  const bool first = j == passStart_;
  if (!first && continues(id_[(j - 1) & kMask], id_[slot])) {
    runStart_[slot] = runStart_[(j - 1) & kMask];
  } else {
    if (!first) closeRunBefore(j);
    runStart_[slot] = j;
  }
  countOwn(j, header);
  keepCountRange(j);
}

void TrackSweep::closeRunBefore(int32_t j) {
  const int32_t end = j - 1;
  const int32_t start = runStart_[end & kMask];
  for (int32_t k = start; k <= end; ++k) runEnd_[k & kMask] = end;
  // A run alike the one before it, of the same length from the same sector number, continues
  // its sequence.
  int32_t sequence = -1;
  if (start > passStart_) {
    const int32_t before = runStart_[(start - 1) & kMask];
    if (start - before == end - start + 1 && id_[before & kMask] == id_[start & kMask]) {
      sequence = sequenceOf_[before & kMask];
    }
  }
  if (sequence < 0) sequence = sequences_++;
  sequenceOf_[start & kMask] = sequence;
  sequenceEnd_[sequence & kMask] = end;
}

void TrackSweep::countOwn(int32_t j, const d88::D88SectorHeader& header) {
  // Records of a cylinder and head that no track index has are foreign to every track.
  const int32_t track = 2 * header.id.C + header.id.H;
  if (header.id.H > 1 || track >= kOwnKeys) return;
  const uint8_t R = header.id.R;
  beforeLast_[track][R] = last_[track][R];
  last_[track][R] = j;
  if (header.id.N != kSectorSizeCode) lastOtherCode_[track][R] = j;
  if (header.dataSize != kSectorSize) lastOtherSize_[track][R] = j;
  ++own_[track];
}

void TrackSweep::keepCountRange(int32_t j) {
  // No open walk starts before the oldest record a listing ending here could take.
  const int32_t oldest = j - (kMostRecords - 1);
  const int32_t count = countAt(j);
  while (lowTail_ > lowHead_ && countAt(lows_[(lowTail_ - 1) & kMask]) >= count) --lowTail_;
  lows_[lowTail_++ & kMask] = j;
  while (lows_[lowHead_ & kMask] < oldest) ++lowHead_;
  while (highTail_ > highHead_ && countAt(highs_[(highTail_ - 1) & kMask]) <= count) --highTail_;
  highs_[highTail_++ & kMask] = j;
  while (highs_[highHead_ & kMask] < oldest) ++highHead_;
}

int32_t TrackSweep::extremeCount(const int32_t* queue, int64_t head, int64_t tail,
                                 int32_t start) const {
  // The first record kept at or after start; the last record taken is always kept.
  while (head < tail) {
    const int64_t middle = head + (tail - head) / 2;
    if (queue[middle & kMask] < start) {
      head = middle + 1;
    } else {
      tail = middle;
    }
  }
  return countAt(queue[head & kMask]);
}

void TrackSweep::finish(int32_t group, int32_t end) {
  Group& g = groups_[group];
  g.open = false;
  --openGroups_;
  const int32_t records = end - g.start + 1;
  for (int32_t k = g.first; k < g.first + g.count; ++k) {
    TrackSurvey& survey = *queries_[k].survey;
    survey = TrackSurvey();
    survey.index = queries_[k].trackIndex;
    survey.records = records;
    survey.walkCut = records == kMostRecords && countAt(end) != records;
    survey.idCount = std::min(records, TrackSurvey::kMostIds);
    for (int32_t n = 0; n < survey.idCount; ++n) survey.ids[n] = idOf(id_[(g.start + n) & kMask]);
    fillRuns(survey, g.start, end);
    fillCheck(survey, g.start, ownBefore_[k]);
  }
}

void TrackSweep::fillRuns(TrackSurvey& survey, int32_t start, int32_t end) const {
  for (int32_t p = start; p <= end;) {
    // The run of the walk from p: to the end of the file's run there, or to the walk's end.
    const int32_t ended = runEnd_[p & kMask];
    const int32_t last = ended < 0 || ended > end ? end : ended;
    const d88::SectorId first = idOf(id_[p & kMask]);
    IdRun run;
    run.repeats = 1;
    run.C = first.C;
    run.H = first.H;
    run.N = first.N;
    run.firstR = first.R;
    run.lastR = idOf(id_[last & kMask]).R;
    IdRun* previous = survey.runCount > 0 ? &survey.runs[survey.runCount - 1] : nullptr;
    const bool again = previous != nullptr && previous->C == run.C && previous->H == run.H &&
                       previous->N == run.N && previous->firstR == run.firstR &&
                       previous->lastR == run.lastR;
    if (again) {
      ++previous->repeats;
      p = last + 1;
      // A run that repeats the one before starts where a run of the file starts. Where it is a
      // whole run of the file, the runs alike that follow it in a row, which all ended before
      // the walk's end, repeat it too.
      if (last == ended) {
        const int32_t length = run.recordsOnce();
        const int32_t sequenceEnd = sequenceEnd_[sequenceOf_[(p - length) & kMask] & kMask];
        const int32_t more = (sequenceEnd - last) / length;
        previous->repeats += more;
        p += more * length;
      }
      continue;
    }
    if (survey.runCount < TrackSurvey::kMostRuns) {
      survey.runs[survey.runCount++] = run;
      p = last + 1;
      continue;
    }
    // Once the runs shown are full, every record from the first run not shown on is counted.
    survey.recordsBeyondRuns = end - p + 1;
    return;
  }
}

void TrackSweep::fillCheck(TrackSurvey& survey, int32_t start, int32_t ownBefore) const {
  TrackCheck& check = survey.check;
  const int32_t track = survey.index;
  check.hidden = countAt(start) == 0;
  check.lowestCount = extremeCount(lows_, lowHead_, lowTail_, start);
  check.highestCount = extremeCount(highs_, highHead_, highTail_, start);
  for (int32_t R = 0; R < kSectorNumbers; ++R) {
    check.present[R] = last_[track][R] >= start;
    check.repeated[R] = beforeLast_[track][R] >= start;
    check.otherCode[R] = lastOtherCode_[track][R] >= start;
    check.otherSize[R] = lastOtherSize_[track][R] >= start;
  }
  check.foreignRecords = survey.records - (own_[track] - ownBefore);
}

}  // namespace tool
