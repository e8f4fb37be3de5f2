// What walks over an image's records learn, so that a search does not walk again records that no
// search matches. Two kinds of landing, both facts about the file's bytes from a place on, valid
// until the file is closed, whatever track or disk leads there; fixed storage:
// - at each place where a track starts and that a walk passed: where the first record lies after
//   it whose cylinder, head and size code some search had sought by then, how many records
//   before it, and how many records a walk may already have examined on arriving there and still
//   pass them all without a count ending it;
// - at such a start, or at a record a walk landed on, for the cylinder, head and size code that a
//   walk from there sought: the same for the first record of that key.
// A search from a start, or a walk passing through one, lands on that record at once.
#pragma once

#include <cstdint>

#include "d88_records.h"
#include "record_table.h"

namespace d88 {

class StartLandings {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kMostStarts = 64 * D88DiskHeader::kTrackCount;  // every track of 64 disks
  static constexpr int32_t kMostKeys = 1024;     // cylinder, head and size code sought
  static constexpr uint32_t kLargestUsualSizeCode = 3;  // 1,024 bytes
  static constexpr int32_t kMostPending = 4096;  // starts a walk passed before its next landing
  static constexpr int32_t kMostKeyedPending = 256;  // places a walk passed before its own key
  // The keyed landings are kept in 2^kKeyedBits slots, at most three quarters full.
  static constexpr int32_t kKeyedBits = 14;
  static constexpr int32_t kKeyedSlots = 1 << kKeyedBits;

  StartLandings() = default;
  StartLandings(const StartLandings&) = delete;
  StartLandings& operator=(const StartLandings&) = delete;

  // The fewest slots of keyed landings and the fewest places pending a table may be limited to.
  static constexpr int32_t kLeastKeyedBits = 3;
  static constexpr int32_t kLeastPending = 1;
  // Keeps keyed landings in 2^keyedBits slots and lets a walk keep `pending` places pending of
  // each kind, each clamped to what the storage allows; forgets everything. Tests shrink both, so
  // that a few walks fill them.
  void limit(int32_t keyedBits, int32_t pending);
  // Forgets every start, key and landing: for another file.
  void clear();
  // Notes where a track starts; then seal() once every start is noted, which also counts the
  // keys tracks usually hold as sought.
  void addStart(int32_t position);
  void seal();
  // The steps taken to learn and look up landings since the object was made: places learnt
  // for, slots probed or cleared, starts passed.
  int64_t steps() const { return steps_; }

  // One walk's dealings with the landings, from where it resumes, seeking key (C, H and N
  // packed by RecordTable::trackKey). Positions only rise along a walk.
  class Walk {
   public:
    Walk(StartLandings& landings, uint32_t key, int64_t from);

    // The lowest position at which arrive() has anything to do.
    int64_t nextStart() const { return nextStart_; }
    // The walk reaches the record at position, not below nextStart(), with `examined` records
    // behind it. True where it may land at once: then it skips `distance` records, none of which
    // it would match or stop at, and goes on at the record at `landing`.
    bool arrive(int64_t position, int32_t examined, int32_t& distance, int64_t& landing);
    // Before the walk examines record, with `examined` records behind it: what it learns for the
    // places it passed.
    void meet(const RecordTable::Record& record, int32_t examined) {
      if (pendingCount_ > 0 || keyedCount_ > 0) learn(record, examined);
    }

   private:
    void learn(const RecordTable::Record& record, int32_t examined);
    void learnSought(const RecordTable::Record& record, int32_t examined);
    void learnOwn(const RecordTable::Record& record, int32_t examined);
    // Lands by what is known at position: for the walk's key, or at a start for every key sought
    // by then. False where nothing known serves.
    bool land(int64_t position, bool atStart, int32_t here, int32_t examined, int32_t& distance,
              int64_t& landing);

    StartLandings& landings_;
    uint32_t key_;
    int32_t keyRank_;
    int32_t generation_;  // the keys sought when the walk began
    int32_t slot_;        // the next start at or above the walk's position
    int64_t nextStart_;
    int32_t pendingCount_ = 0;
    int32_t pendingGeneration_;  // of what the pending starts learn: lowered by landings taken
    int32_t keyedCount_ = 0;     // places pending for the walk's own key
    int64_t landedAt_ = -1;      // where the walk last landed
  };

 private:
  friend class Walk;

  // What a walk learnt for a start: from it, `distance` records before the record at `position`,
  // the first one whose key was among the first `generation` keys sought; a walk arriving with
  // fewer than `slack` records examined passes all of them.
  struct Landing {
    int32_t generation = 0;  // 0: nothing learnt
    int32_t distance = 0;
    int32_t position = 0;
    int32_t slack = 0;
  };
  // A start a walk passed and has not learnt a landing for: the records the walk had examined on
  // reaching it, and the least of count - examined over the records walked from it up to the
  // next start pending.
  struct Pending {
    int32_t slot;
    int32_t examined;
    int32_t least;
  };

  static uint32_t slotOf(uint32_t key);
  // What a walk seeking key learnt at position: the same, for the first record of that key.
  struct KeyedLanding {
    int32_t position = -1;  // -1: a free slot
    uint32_t key = 0;
    int32_t distance = 0;
    int32_t target = 0;
    int32_t slack = 0;
  };
  const KeyedLanding* keyedAt(int32_t position, uint32_t key) const;
  // Where the landing for position and key is kept; a full table starts over first.
  KeyedLanding& keyedSlot(int32_t position, uint32_t key);
  // Calls learn(slot, distance, slack) for every pending place behind the record a walk meets
  // with `examined` records behind it, latest first.
  template <typename Learn>
  void landEach(const Pending* pending, int32_t count, int32_t examined, Learn learn);

  // The rank of key among the keys sought, kNone when never sought.
  int32_t rankOf(uint32_t key) const;
  // Ranks key, kNone when the set is full; the same rank for a key sought again.
  int32_t seek(uint32_t key);

  // Both hash tables use open addressing: the keys sought at most half full, the keyed landings
  // at most three quarters.
  static constexpr int32_t kKeyBits = 11;
  static constexpr int32_t kKeySlots = 1 << kKeyBits;
  static_assert(kKeySlots >= 2 * kMostKeys);

  int32_t startCount_ = 0;
  int32_t starts_[kMostStarts] = {};
  Landing landings_[kMostStarts];
  int32_t keyCount_ = 0;
  uint32_t keys_[kKeySlots] = {};
  int32_t ranks_[kKeySlots] = {};  // kNone: a free slot; set by clear()
  Pending pending_[kMostPending];
  Pending keyedPending_[kMostKeyedPending];  // slot: the position itself
  int32_t keyedBits_ = kKeyedBits;
  int32_t keyedSlots_ = kKeyedSlots;  // in use of keyed_, at most three quarters full
  int32_t mostPending_ = kMostPending;
  int32_t mostKeyedPending_ = kMostKeyedPending;
  int32_t keyedStored_ = 0;
  KeyedLanding keyed_[kKeyedSlots];
  mutable int64_t steps_ = 0;
};

}  // namespace d88
