// The chains of sector records that the walks over tracks go along, each record decoded once.
//
// A walk from a track's first record takes one record after another: each record's successor
// is the record whose header follows its data. Every record thus has one successor, and walks
// from different tracks that reach one record go on alike from there: they run along chains
// that merge and never part. The reader keeps the records walks have met in a pool, in the
// order walks met them, cut into segments: runs of records that follow one another in the
// chain and in the pool. Where a segment's last record leads is known once a walk went on past
// it: to a record held elsewhere in the pool (where a chain merges into one met before), to the
// end of what the file holds, or not yet learnt.
//
// Over the pool it keeps two ordered indexes, by file position and by sector ID (both
// OrderedPairs), and a tree of minimums over the value count - place of each record
// (RangeMinimum). A walk that has examined e records on reaching place p of a segment examines
// record q of it as its (e + q - p + 1)th, and the plain search ends there when the record's
// count is at most that number (a count of 0 ends it at once). So, with
//
//     threshold = e - p + 1,   end = the first q >= p with  count(q) - q <= threshold,
//     match = the first q >= p holding the ID sought,
//
// the search finds the sector at match when match comes before end, or is end and its count is
// not 0; it ends without it at end; and where neither lies in the segment it goes on where the
// segment leads with e + (segment's end - p) records examined. Each segment costs the walk one
// lookup of each kind (a segment of up to 32 records is read record by record instead), and
// each record met for the first time one decode, a lookup of its position and its addition to
// the position index: the bound on a search that D88Image::readSector states. The ID index and
// the trees take each record once, when a walk first looks its segment up. No lookup depends on
// anything the image chooses beyond the order of the keys: every lookup costs at most a climb
// and a descent of 18 levels, or two binary searches.
//
// Walks that pass through many segments, as walks from many starts that merge one after another
// do, are made cheap by laying the pool out again: once the walks have entered segments met since
// the last laying, or read their records one by one, eight times as often as the pool holds
// records, the pool is laid out along its heavy paths. Every record's successor lies later in the
// file, so the records form a forest, each walk a path toward a root; each record's heavy child is
// the child whose subtree holds the most records, and each heavy path, from its deepest record up
// to the record whose parent takes another child as heavy, becomes one segment. A path from any
// record to its root then changes segments only where it leaves a child for a parent whose subtree
// is at least twice as large: a walk enters at most log2 n + 1 segments laid so, n the records
// held. A laying costs a few steps a record, paid for by the eight entries and reads a record
// that made it due.
//
// A full pool takes no more records: a walk goes on past what it holds record by record, as the
// plain walk does, each record decoded where it is met and not kept, and comes back to the pool
// where it reaches a record held. Once walks have taken twice as many records beyond it as it
// holds, the pool starts over empty, so that the records the walks now go along take the place of
// those they left; the walk that finds it so goes on from where it stood as from a new start. Every
// record decoded is a record a walk examines, so the searches of a command decode no more records
// than the plain walks examine.
#pragma once

#include <algorithm>
#include <cstdint>

#include "d88_records.h"
#include "image_stream.h"
#include "listing_span.h"
#include "ordered_pairs.h"
#include "packed_id.h"
#include "range_minimum.h"
#include "reader_counters.h"

namespace image::engine {

class RecordChains {
 public:
  static constexpr int32_t kNone = -1;
  // The place of a record met beyond a full pool, held in beyond_ until the next one is met.
  static constexpr int32_t kBeyond = -3;
  static constexpr int32_t kCapacity = OrderedPairs::kCapacity;
  // The fewest records a pool may be limited to.
  static constexpr int32_t kLeastCapacity = 2;
  // The steps of walks that pay for laying the pool out again, for each record it holds: the
  // segments entered and the records read one by one in segments met since the last laying.
  static constexpr int64_t kHopsPerRelaidRecord = 8;

  RecordChains() = default;
  RecordChains(const RecordChains&) = delete;
  RecordChains& operator=(const RecordChains&) = delete;

  // Holds at most `records` records and fills index blocks with at most `blockEntries`, each
  // clamped to what the storage allows, and keeps also what surveys of listing walks need where
  // `listingIndexes`; empties the pool. Tests shrink both limits.
  void limit(int32_t records, int32_t blockEntries, bool listingIndexes);
  // Forgets every record, with the indexes: for another file, or where a full pool starts over.
  void clear();

  // What a search from a track's first record found.
  struct Found {
    bool found = false;
    int64_t headerPosition = 0;  // of the record holding the ID
    int32_t dataSize = 0;
  };
  // The plain search from the record at start for the first record holding ID (C, H, R and N
  // packed by packId): it ends at a count of 0, at a header the file cuts short, and at the
  // record whose count is at most the number of records examined with it; a record is matched
  // before its count ends the walk.
  Found find(int64_t start, uint32_t id, ImageStream& file);

  // A listing walk that meets records for the first time, in the pool or beyond it, reads them
  // ahead of the walker and hands them on as one stretch: at most as many as it listed before
  // and at least this many, so that a walker that wants only the first records is handed few
  // more than it wants, and a long listing is handed on in a few stretches.
  static constexpr int32_t kLeastTakenAhead = 64;
  // Hands the listing walk from start to walker as stretches of segments and of records met
  // beyond a full pool: up to kMostListedRecords records, to the one whose count equals the number
  // listed with it (a count of 0 never does), or to the end of what the file holds; returns the
  // records listed. With the listing indexes kept, each stretch costs a lookup, and each mark a
  // walker asks for a scan of words of flags or a lookup; without them, nothing is listed.
  int32_t walkListing(int64_t start, ListingWalker& walker, ImageStream& file);

  // A listing walk over the records from a place in the file, one at a time.
  class Cursor {
   public:
    explicit Cursor(int64_t position) : next_(position) {}

   private:
    friend class RecordChains;
    int64_t next_;
    int32_t place_ = kNone;  // of the record taken last, while the pool holds it
    int32_t segment_ = kNone;
    uint32_t generation_ = 0;
  };
  // The record at the cursor and where its header lies; the cursor moves past it. False where
  // the file cannot deliver its header.
  bool take(Cursor& cursor, ImageStream& file, D88SectorHeader& header, int64_t& position);

  // What the walks have cost since the chains were made.
  const ReaderCounters& counters() const { return counted_; }

 private:
  // Lays the pool out again along its heavy paths, each one segment, and takes every record into
  // the indexes again at its new place.
  void relay();
  // Lays the pool out again where the walks have earned it, before a search or a listing.
  void relayWhereDue() {
    if (hopsSinceRelay_ > kHopsPerRelaidRecord * size_ && size_ > laidOut_) relay();
  }
  // Counts a segment entered or a record read one by one, where it lies in a segment met since
  // the last laying.
  void hop(int32_t segment, int64_t steps) {
    if (firsts_[segment] >= laidOut_) hopsSinceRelay_ += steps;
  }

  // A record as the walks use it: its header's position and the fields a search reads.
  struct Record {
    int32_t position;
    uint32_t id;  // packed by packId
    uint16_t sectorCount;
    uint16_t dataSize;
    int64_t next() const { return int64_t{position} + D88SectorHeader::kSize + dataSize; }
    // Whether a search for the packed ID sought finds this record: a count of 0 ends the walk
    // before its record is matched.
    bool holds(uint32_t sought) const { return sectorCount != 0 && id == sought; }
    // Whether the plain walk ends at this record, examined as its examinedWithIt-th.
    bool endsWalk(int64_t examinedWithIt) const { return sectorCount <= examinedWithIt; }
    D88SectorHeader header() const {
      D88SectorHeader decoded;
      decoded.id = unpackId(id);
      decoded.sectorCount = sectorCount;
      decoded.dataSize = dataSize;
      return decoded;
    }
  };
  // Where a segment leads past its last record: a place in the pool, or one of these.
  static constexpr int32_t kNotLearnt = -1;
  static constexpr int32_t kFileEnds = -2;
  // The most records of a segment that a search reads one by one instead of looking them up.
  static constexpr int32_t kRecordsRead = 32;
  // A count of 0 ends every walk at its record: its value is below every threshold.
  static constexpr int32_t kEndsAnyWalk = INT32_MIN;

  // The place of the record at position, which a walk reaches from the last record of segment
  // `from` (or from nowhere, kNone: a track's first record): the one held there, or the header
  // read from the file, decoded and added, or kBeyond where a full pool does not take it. kNone
  // where the file cannot deliver it. `segment` becomes the place's.
  int32_t placeOf(int64_t position, int32_t from, int32_t& segment, ImageStream& file);
  // The place of the record held at position; kNone where none is. A lookup it makes counts in
  // `lookups`.
  int32_t heldAt(int64_t position, int64_t& lookups);
  // Adds the record to the pool, reached from the last record of segment `from` or from nowhere,
  // and returns its place; `segment` becomes its segment. A full pool starts over first where the
  // walks have taken twice as many records beyond it as it holds, and takes none otherwise:
  // kBeyond.
  int32_t add(int32_t position, const D88SectorHeader& header, int32_t from, int32_t& segment);
  // The place after place in a walk along segment, or where the segment leads, learning it where
  // it is not learnt yet; kNone where the file ends.
  int32_t following(int32_t place, int32_t& segment, ImageStream& file);

  int32_t segmentOf(int32_t place) const;
  // Learns that the last record of segment `from` leads to place, of segment `to`.
  void lead(int32_t from, int32_t place, int32_t to) {
    leads_[from] = place;
    leadSegments_[from] = to;
  }
  int32_t segmentEnd(int32_t segment) const {
    return segment + 1 < segmentCount_ ? firsts_[segment + 1] : size_;
  }
  // A packed ID in the order the ID index keeps: cylinder first, then head, sector number and
  // size code, so that the records of an ordinary disk, met track after track, come in rising
  // order and are added at the end.
  static uint32_t idOrder(uint32_t id) { return __builtin_bswap32(id); }
  // Takes the records from the first not yet indexed up to place end - 1 into the ID index and
  // the trees, in the order of places as the trees want them. A walk asks for them only where it
  // looks a segment up instead of reading it, so that walks over short segments, as on ordinary
  // disks, never pay for them; each record is indexed once.
  void indexUpTo(int32_t end);
  // The first place in from to to - 1 holding id; kNone when none does.
  int32_t firstHolding(uint32_t id, int32_t from, int32_t to);

  // The stretches a listing walk hands on.
  class MarkedSpan;
  class PoolSpan;
  class BeyondSpan;
  // The marks of the runs and groups of records taken one after another into places, the first of
  // a stretch at any place: where runs of consecutive sector numbers start, and where groups of
  // runs alike in a row start, known once the run that starts one is whole.
  struct RunMarks {
    uint64_t* runStarts;
    uint64_t* groupStarts;
    int32_t lastRunStart = kNone;  // of the last stretch: where its last run starts,
    int32_t runBeforeIt = kNone;   // and the one before
    // Marks the record at place, after those before it; first: the first of a stretch.
    void note(const Record* records, int32_t place, bool first);
  };
  // Where a listing walk, with `listed` records listed before it, stands at place, the last
  // record the pool took, at the end of the segment it takes records into, takes the records
  // that follow into it, up to place `most`, the one that ends the walk, or a full pool: so that
  // the walk lists them as one stretch, not one stretch and two lookups a record.
  void takeAhead(int32_t segment, int32_t place, int32_t listed, int32_t most, ImageStream& file);
  // Notes the record at place, just added, in the listing indexes; first: of a new segment.
  void noteForListings(int32_t place, bool first);
  // Whether the record of ID next goes on with the run of consecutive sector numbers that the
  // record of ID before is in.
  static bool continues(uint32_t before, uint32_t next) {
    return continuesRun(unpackId(before), unpackId(next));
  }
  // The first and the last place in from to to - 1 whose flag is set; kNone for none.
  static int32_t firstFlag(const uint64_t* flags, int32_t from, int32_t to);
  static int32_t lastFlag(const uint64_t* flags, int32_t from, int32_t to);
  static void setFlag(uint64_t* flags, int32_t place) {
    flags[place / 64] |= uint64_t{1} << (place % 64);
  }
  static void clearFlag(uint64_t* flags, int32_t place) {
    flags[place / 64] &= ~(uint64_t{1} << (place % 64));
  }
  // The least (or greatest) sector count of the places from to to - 1, by `better`, from the
  // records and from the least (or greatest) of each word of 64 places, `ofWord`.
  template <typename Better>
  int32_t extremeCount(int32_t from, int32_t to, const uint16_t* ofWord, Better better) const;

  int32_t capacity_ = kCapacity;
  int32_t size_ = 0;
  int32_t indexed_ = 0;       // places below it are in the ID index and the trees
  int32_t highestHeld_ = -1;  // the highest position of a record held
  int32_t segmentCount_ = 0;
  uint32_t generation_ = 0;  // counts the pool's starts over
  OrderedPairs byPosition_;  // (position, place)
  OrderedPairs byId_;        // (packed ID, place)
  RangeMinimum ends_;        // count - place by place
  // The places below it were laid out along heavy paths by the last laying; the walks' entries
  // and reads one by one in segments since.
  int32_t laidOut_ = 0;
  int64_t hopsSinceRelay_ = 0;
  // The record met last beyond a full pool, and the records taken beyond it since it filled: the
  // pool starts over once they reach twice what it holds, so that a pool a little short of what
  // the walks go along keeps what it holds, and one far short is filled anew at that cost.
  static constexpr int64_t kBeyondPerRecordHeld = 2;
  Record beyond_ = {};
  int64_t takenBeyond_ = 0;
  // The listing indexes, kept only where asked: the records by place - count + kMostListedRecords
  // (a count of 0 left out), so that where a listing ends is one lookup, rising along the records
  // of an ordinary track as they are added; by cylinder and head; by place, whether a run of
  // consecutive sector numbers starts there, and whether a group of runs alike does (known once its
  // run is whole); and the least and greatest count of each 64 places.
  bool listingIndexes_ = false;
  OrderedPairs byListEnd_;
  OrderedPairs byTrack_;
  static constexpr int32_t kWords = kCapacity / 64 + 1;
  uint64_t runStarts_[kWords];
  uint64_t groupStarts_[kWords];
  RunMarks poolMarks_ = {runStarts_, groupStarts_};
  uint16_t leastOfWord_[kWords];
  uint16_t mostOfWord_[kWords];
  // The records a listing walk took beyond a full pool since it last handed a stretch on, with
  // their marks.
  static constexpr int32_t kBeyondListed = 4096;
  Record beyondListed_[kBeyondListed];
  uint64_t beyondRunStarts_[kBeyondListed / 64];
  uint64_t beyondGroupStarts_[kBeyondListed / 64];
  RunMarks beyondMarks_ = {beyondRunStarts_, beyondGroupStarts_};

  ReaderCounters counted_;
  // Segments tile the pool in order: segment k holds places firsts_[k] up to the next one's
  // first, and leads where leads_[k] says, a place of segment leadSegments_[k]. Every segment
  // holds a record, so there are never more segments than records. Only the first size_ records and
  // segmentCount_ segments have meaning; the storage behind them is not touched before it is
  // needed.
  int32_t firsts_[kCapacity];
  int32_t leads_[kCapacity];
  int32_t leadSegments_[kCapacity];
  Record records_[kCapacity];
  // Storage that a laying and a merge into the ID index use in turn, never at once. A laying
  // works in each record's parent (a place, or where its segment leads), the records in its
  // subtree and then its new place, and its heavy child and then whether it moved.
  union WorkRoom {
    struct Laying {
      int32_t parents[kCapacity];
      int32_t sizes[kCapacity];
      int32_t heavy[kCapacity];
    } laying;
    OrderedPairs::MergeRoom merge;
  };
  WorkRoom work_;
};

}  // namespace image::engine
