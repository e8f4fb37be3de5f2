#include "start_landings.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace d88 {

namespace {

constexpr int64_t kNoStart = INT64_MAX;

// Fibonacci hashing: the top bits of the product, as many as the slots need.
uint32_t hashOf(uint32_t value, int32_t bits) { return (value * 2654435761u) >> (32 - bits); }

}  // namespace

void StartLandings::limit(int32_t keyedBits, int32_t pending) {
  keyedBits_ = std::clamp(keyedBits, kLeastKeyedBits, kKeyedBits);
  keyedSlots_ = 1 << keyedBits_;
  mostPending_ = std::clamp(pending, kLeastPending, kMostPending);
  mostKeyedPending_ = std::clamp(pending, kLeastPending, kMostKeyedPending);
  clear();
}

void StartLandings::clear() {
  startCount_ = 0;
  keyCount_ = 0;
  std::fill(std::begin(ranks_), std::end(ranks_), kNone);
  keyedStored_ = 0;
  std::fill(keyed_, keyed_ + keyedSlots_, KeyedLanding());
}

void StartLandings::addStart(int32_t position) {
  if (startCount_ < kMostStarts) starts_[startCount_++] = position;
}

void StartLandings::seal() {
  std::sort(starts_, starts_ + startCount_);
  startCount_ = static_cast<int32_t>(std::unique(starts_, starts_ + startCount_) - starts_);
  std::fill(landings_, landings_ + startCount_, Landing());
  // The keys that the tracks of a disk usually hold count as sought from the start: cylinder
  // and head by the track's index, a size code of 128 to 1,024 bytes. A walk for any of them then
  // lands by what walks for the others learnt, and every landing serves all of them.
  for (int32_t t = 0; t < D88DiskHeader::kTrackCount; ++t) {
    for (uint32_t N = 0; N <= kLargestUsualSizeCode; ++N) {
      seek(RecordTable::packId(static_cast<uint32_t>(t / 2), static_cast<uint32_t>(t % 2), 0, N));
    }
  }
}

uint32_t StartLandings::slotOf(uint32_t key) { return hashOf(key, kKeyBits); }

int32_t StartLandings::rankOf(uint32_t key) const {
  for (uint32_t slot = slotOf(key);; slot = (slot + 1) % kKeySlots) {
    ++steps_;
    if (ranks_[slot] == kNone) return kNone;
    if (keys_[slot] == key) return ranks_[slot];
  }
}

int32_t StartLandings::seek(uint32_t key) {
  uint32_t slot = slotOf(key);
  for (; ranks_[slot] != kNone; slot = (slot + 1) % kKeySlots) {
    ++steps_;
    if (keys_[slot] == key) return ranks_[slot];
  }
  if (keyCount_ == kMostKeys) return kNone;
  keys_[slot] = key;
  ranks_[slot] = keyCount_++;
  return ranks_[slot];
}

const StartLandings::KeyedLanding* StartLandings::keyedAt(int32_t position, uint32_t key) const {
  const uint32_t first = hashOf(static_cast<uint32_t>(position) ^ (key * 0x9E3779B9u), keyedBits_);
  for (uint32_t slot = first;; slot = (slot + 1) % static_cast<uint32_t>(keyedSlots_)) {
    const KeyedLanding& landing = keyed_[slot];
    ++steps_;
    if (landing.position == -1) return nullptr;
    if (landing.position == position && landing.key == key) return &landing;
  }
}

StartLandings::KeyedLanding& StartLandings::keyedSlot(int32_t position, uint32_t key) {
  const uint32_t first = hashOf(static_cast<uint32_t>(position) ^ (key * 0x9E3779B9u), keyedBits_);
  for (uint32_t slot = first;; slot = (slot + 1) % static_cast<uint32_t>(keyedSlots_)) {
    KeyedLanding& landing = keyed_[slot];
    ++steps_;
    if (landing.position == position && landing.key == key) return landing;
    if (landing.position != -1) continue;
    if (keyedStored_ == keyedSlots_ / 4 * 3) {
      // Full: it starts over, so that the keys sought now find room.
      std::fill(keyed_, keyed_ + keyedSlots_, KeyedLanding());
      steps_ += keyedSlots_;
      keyedStored_ = 0;
      return keyedSlot(position, key);
    }
    ++keyedStored_;
    landing.position = position;
    landing.key = key;
    return landing;
  }
}

StartLandings::Walk::Walk(StartLandings& landings, uint32_t key, int64_t from)
    : landings_(landings),
      key_(key),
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
  while (slot_ < count && starts[slot_] < position) {
    ++slot_;
    ++landings_.steps_;
  }
  const bool atStart = slot_ < count && starts[slot_] == position;
  const int32_t here = slot_;
  if (atStart) ++slot_;
  nextStart_ = slot_ < count ? starts[slot_] : kNoStart;
  const bool landed = position == landedAt_;
  if (!atStart && !landed) return false;

  if (land(position, atStart, here, examined, distance, landing)) {
    landedAt_ = landing;
    nextStart_ = std::min(nextStart_, landing);
    return true;
  }
  // Nothing known serves: the walk goes on and learns for this place what it meets.
  if (atStart && pendingCount_ < landings_.mostPending_) {
    landings_.pending_[pendingCount_++] = Pending{here, examined, INT32_MAX};
  }
  // For its own key the walk learns where it began and where it landed, the places that walks
  // of that key arrive at again; not every start it passes, which walks of other keys pass too.
  if ((landed || examined == 0) && keyedCount_ < landings_.mostKeyedPending_) {
    landings_.keyedPending_[keyedCount_++] =
        Pending{static_cast<int32_t>(position), examined, INT32_MAX};
  }
  return false;
}

bool StartLandings::Walk::land(int64_t position, bool atStart, int32_t here, int32_t examined,
                               int32_t& distance, int64_t& landing) {
  // What a walk seeking this key learnt here leads furthest: to the first record of the key.
  const KeyedLanding* own = landings_.keyedAt(static_cast<int32_t>(position), key_);
  if (own != nullptr && own->distance > 0 && examined < own->slack) {
    // The records skipped may hold keys that other searches seek, so the starts pending learn
    // nothing for them; what is pending for this key learns through the landing.
    pendingCount_ = 0;
    pendingGeneration_ = generation_;
    if (keyedCount_ > 0) {
      Pending& latest = landings_.keyedPending_[keyedCount_ - 1];
      latest.least = std::min(latest.least, own->slack - examined);
    }
    distance = own->distance;
    landing = own->target;
    return true;
  }
  if (!atStart) return false;
  const Landing& known = landings_.landings_[here];
  const bool serves = keyRank_ != kNone && keyRank_ < known.generation && known.distance > 0 &&
                      examined < known.slack;
  if (!serves) return false;
  // The starts pending learn through the landing: the records it skips hold no key of its
  // generation, and the least of count - examined over them, counted in this walk, is its slack
  // less the records examined here.
  if (pendingCount_ > 0) {
    Pending& latest = landings_.pending_[pendingCount_ - 1];
    latest.least = std::min(latest.least, known.slack - examined);
    pendingGeneration_ = std::min(pendingGeneration_, known.generation);
  }
  if (keyedCount_ > 0) {
    Pending& latest = landings_.keyedPending_[keyedCount_ - 1];
    latest.least = std::min(latest.least, known.slack - examined);
  }
  distance = known.distance;
  landing = known.position;
  return true;
}

void StartLandings::Walk::learn(const RecordTable::Record& record, int32_t examined) {
  if (pendingCount_ > 0) learnSought(record, examined);
  if (keyedCount_ > 0) learnOwn(record, examined);
}

// The least of count - examined over the records walked from a place: a walk that arrives there
// with fewer records examined than it, plus the records examined on arriving, passes them all.
// A record with a count of 0 ends every walk, and this one with it, so nothing is learnt past it.
namespace {

void lower(int32_t& least, const RecordTable::Record& record, int32_t examined) {
  least = std::min(least, record.sectorCount - (examined + 1));
}

}  // namespace

template <typename Learn>
void StartLandings::landEach(const Pending* pending, int32_t count, int32_t examined, Learn learn) {
  // The least over the records from each place on is the least of its own stretch and of every
  // later one.
  int32_t least = INT32_MAX;
  for (int32_t k = count - 1; k >= 0; --k) {
    ++steps_;
    least = std::min(least, pending[k].least);
    const int32_t distance = examined - pending[k].examined;
    if (distance > 0) learn(pending[k].slot, distance, least + pending[k].examined);
  }
}

void StartLandings::Walk::learnSought(const RecordTable::Record& record, int32_t examined) {
  Pending* pending = landings_.pending_;
  if (landings_.rankOf(RecordTable::trackKey(record.id)) == kNone) {
    lower(pending[pendingCount_ - 1].least, record, examined);
    return;
  }
  // The first record sought since each start pending: where a walk from there lands.
  landings_.landEach(pending, pendingCount_, examined,
                     [&](int32_t slot, int32_t distance, int32_t slack) {
                       Landing& landing = landings_.landings_[slot];
                       // A landing of a later generation serves more keys and is kept.
                       if (pendingGeneration_ < landing.generation) return;
                       landing = Landing{pendingGeneration_, distance, record.position, slack};
                     });
  pendingCount_ = 0;
  pendingGeneration_ = generation_;
}

void StartLandings::Walk::learnOwn(const RecordTable::Record& record, int32_t examined) {
  Pending* pending = landings_.keyedPending_;
  if (RecordTable::trackKey(record.id) != key_) {
    lower(pending[keyedCount_ - 1].least, record, examined);
    return;
  }
  // The first record of the walk's key since each place pending.
  landings_.landEach(pending, keyedCount_, examined,
                     [&](int32_t position, int32_t distance, int32_t slack) {
                       KeyedLanding& landing = landings_.keyedSlot(position, key_);
                       landing.distance = distance;
                       landing.target = record.position;
                       landing.slack = slack;
                     });
  keyedCount_ = 0;
}

}  // namespace d88
