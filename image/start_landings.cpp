#include "start_landings.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace d88 {

namespace {

constexpr int64_t kNoStart = INT64_MAX;

}  // namespace

uint32_t StartLandings::slotOf(uint32_t key) {
  // Fibonacci hashing: the top bits of the product, as many as the slots need.
  return (key * 2654435761u) >> (32 - kKeyBits);
}

void StartLandings::clear() {
  startCount_ = 0;
  keyCount_ = 0;
  std::fill(std::begin(ranks_), std::end(ranks_), kNone);
}

void StartLandings::addStart(int32_t position) {
  if (startCount_ < kMostStarts) starts_[startCount_++] = position;
}

void StartLandings::seal() {
  std::sort(starts_, starts_ + startCount_);
  startCount_ = static_cast<int32_t>(std::unique(starts_, starts_ + startCount_) - starts_);
  std::fill(landings_, landings_ + startCount_, Landing());
}

int32_t StartLandings::rankOf(uint32_t key) const {
  for (uint32_t slot = slotOf(key);; slot = (slot + 1) % kKeySlots) {
    if (ranks_[slot] == kNone) return kNone;
    if (keys_[slot] == key) return ranks_[slot];
  }
}

int32_t StartLandings::seek(uint32_t key) {
  uint32_t slot = slotOf(key);
  for (; ranks_[slot] != kNone; slot = (slot + 1) % kKeySlots) {
    if (keys_[slot] == key) return ranks_[slot];
  }
  if (keyCount_ == kMostKeys) return kNone;
  keys_[slot] = key;
  ranks_[slot] = keyCount_++;
  return ranks_[slot];
}

StartLandings::Walk::Walk(StartLandings& landings, uint32_t key, int64_t from)
    : landings_(landings),
      keyRank_(landings.seek(key)),
      generation_(landings.keyCount_),
      slot_(static_cast<int32_t>(
          std::lower_bound(landings.starts_, landings.starts_ + landings.startCount_, from) -
          landings.starts_)),
      nextStart_(slot_ < landings.startCount_ ? landings.starts_[slot_] : kNoStart),
      pendingGeneration_(generation_) {}

bool StartLandings::Walk::arrive(int64_t position, int32_t examined, int32_t& distance,
                                 int64_t& landing) {
  const int32_t* starts = landings_.starts_;
  const int32_t count = landings_.startCount_;
  while (slot_ < count && starts[slot_] < position) ++slot_;
  const bool atStart = slot_ < count && starts[slot_] == position;
  const int32_t here = slot_;
  if (atStart) ++slot_;
  nextStart_ = slot_ < count ? starts[slot_] : kNoStart;
  if (!atStart) return false;

  const Landing& known = landings_.landings_[here];
  const bool serves = keyRank_ != kNone && keyRank_ < known.generation && known.distance > 0 &&
                      examined < known.slack;
  if (serves) {
    // The starts pending learn through the landing: the records it skips hold no key of its
    // generation, and the least of count - examined over them, counted in this walk, is its
    // slack less the records examined here.
    if (pendingCount_ > 0) {
      Pending& latest = landings_.pending_[pendingCount_ - 1];
      latest.least = std::min(latest.least, known.slack - examined);
      pendingGeneration_ = std::min(pendingGeneration_, known.generation);
    }
    distance = known.distance;
    landing = known.position;
    return true;
  }
  if (pendingCount_ < kMostPending) {
    landings_.pending_[pendingCount_++] = Pending{here, examined, INT32_MAX};
  }
  return false;
}

void StartLandings::Walk::learn(const RecordTable::Record& record, int32_t examined) {
  Pending* pending = landings_.pending_;
  if (landings_.rankOf(RecordTable::trackKey(record.id)) == kNone) {
    // A record no search so far seeks: the walk passes it unless its count ends the walk, and a
    // walk that passed it with fewer records behind it passes it too (a count of 0 ends every
    // walk, and the walk with it).
    const int32_t least = record.sectorCount - (examined + 1);
    Pending& latest = pending[pendingCount_ - 1];
    latest.least = std::min(latest.least, least);
    return;
  }
  // The first record sought since each start pending: where a walk from there lands.
  int32_t least = INT32_MAX;
  for (int32_t k = pendingCount_ - 1; k >= 0; --k) {
    least = std::min(least, pending[k].least);
    const int32_t distance = examined - pending[k].examined;
    Landing& landing = landings_.landings_[pending[k].slot];
    // A landing of a later generation serves more keys and is kept.
    if (distance <= 0 || pendingGeneration_ < landing.generation) continue;
    landing = Landing{pendingGeneration_, distance, record.position, least + pending[k].examined};
  }
  pendingCount_ = 0;
  pendingGeneration_ = generation_;
}

}  // namespace d88
