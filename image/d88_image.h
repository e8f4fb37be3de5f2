// The reader of one D88 image file: finds the disks stored back to back in it, makes one of them
// current, and reads sectors of the current disk by their ID, singly or in runs that continue
// across tracks and sides. It only reads the file and never prints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_order.h"
#include "d88_records.h"
#include "file_identity.h"
#include "listing_span.h"

namespace image {

namespace engine {
// What the reader keeps to make its searches cheap (engine/search_engine.h), and what tests read
// of it (engine/search_bound.h).
class SearchEngine;
class Probe;
}  // namespace engine

class D88Image {
 public:
  static constexpr int32_t kMaxDisks = 64;
  static constexpr int32_t kNameCapacity = D88DiskHeader::kNameSize + 1;

  // A reader with nothing open.
  D88Image();
  ~D88Image();
  D88Image(const D88Image&) = delete;
  D88Image& operator=(const D88Image&) = delete;

  // With a path: closes whatever was open, opens the file and scans it for disks; false when the
  // file cannot be opened. With none: closes; always true.
  bool open(const char* path = nullptr);

  // Number of disks found by the last successful open, 0 to 64.
  int32_t diskCount() const { return foundDisks; }

  // Makes disk index current by reading its header again from the file; false when no file is
  // open or the index is not in 0 to diskCount() - 1, in which case no disk is current.
  bool selectDisk(int32_t index);

  // The current disk's name as its header stores it, at most 16 bytes, terminated; empty when no
  // disk is current. Changes at the next selection.
  const char* diskName() const { return name; }

  // The current disk's media type byte, 0 to 255; -1 when no disk is current.
  int32_t mediaType() const { return currentMediaType; }

  // The current disk's write-protect byte, 0 to 255 (non-zero: protected); -1 when no disk is
  // current.
  int32_t writeProtect() const { return currentMediaType < 0 ? -1 : currentWriteProtect; }
  // The current disk's place in the file and its size field; -1 and 0 when no disk is current.
  int32_t currentDiskOffset() const { return diskOffset; }
  int32_t currentDiskSize() const { return diskSize; }

  // Which file the reader has open, so that a caller can tell it from files it writes; unknown
  // when none is open.
  const platform::FileIdentity& imageIdentity() const;
  // The size of the open image file, as it was when opened, where it is a regular file; -1 for
  // a device, or when none is open.
  int64_t imageFileSize() const;
  // Whether reading the image failed with an error (not at its end) since it was opened: the
  // reads around it delivered less than the file holds.
  bool readErrorSeen() const;

  // The sector numbers that steer a run: after `last` a run continues at `first` of the next
  // track. Taken as they are.
  void setSectorRange(int32_t first, int32_t last);
  // Finds the sector with ID (C, H, R, N) on track trackIndex and copies up to limit bytes of its
  // data into buffer. Returns the number of data bytes delivered; 0 when none. It gives what the
  // plain search gives, walking from the track's first record, and whatever the image, it keeps
  // the bound search_bound.h states: no more records decoded or segments entered than that walk
  // examines, a few lookups for each, each record decoded once for all the walks that reach it
  // while the pool holds it, and a search asked before at no cost.
  int32_t readSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                     unsigned char* buffer, int32_t limit);

  // Reads length bytes of consecutive sectors of size code N, from (C, H, R) on, in chunks of
  // 128 << N bytes. Returns length when the run was read whole, else the bytes of the whole
  // chunks read before the first one that failed.
  int32_t readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                      unsigned char* buffer, int32_t length);

  // Where and why a run stopped before its length: at the sector of track trackIndex and number
  // R that it could not read whole, for its reason; none where it read whole or read nothing
  // (a length of 0 or less, a size code without a chunk). dataSize is the size its header gives
  // the sector where it stopped, or the last sector read where it read whole.
  enum class RunStop {
    None,
    TrackAbsent,    // the track lookup fails, also past the last track
    TrackHidden,    // the track's first record has a sector count of 0
    SectorMissing,  // no record of the track holds the ID before its walk ends
    SectorShort,    // the sector holds fewer bytes than the chunk
    ImageEnds,      // the image file ends inside the sector's data
  };
  struct RunEnd {
    RunStop stop = RunStop::None;
    int32_t trackIndex = 0;
    int32_t R = 0;
    int32_t dataSize = 0;
  };
  // The same run, saying in `end` where and why it stopped.
  int32_t readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                      unsigned char* buffer, int32_t length, RunEnd& end);

  // Lists the IDs of track trackIndex in storage order, 4 bytes (C, H, R, N) each, as many whole
  // entries as length holds. Returns the number of bytes written.
  int32_t readSectorIds(int32_t trackIndex, unsigned char* buffer, int32_t length);

  // Whether walkListing will be asked from now on: the reader then keeps also the marks that
  // make its stretches cheap to survey. Closes whatever was open.
  void keepListingSurveys(bool keep);

  // Hands the listing walk of track trackIndex to walker, as readSectorIds lists it but bounded
  // by no buffer, up to kMostListedRecords records (d88_records.h), in stretches it reads by their
  // marks (listing_span.h); returns the records listed: 0 where the track is not present or the
  // marks are not kept.
  int32_t walkListing(int32_t trackIndex, ListingWalker& walker);

  // Whether track trackIndex of the current disk passes the track lookup: its table entry is
  // neither 0 nor beyond the disk's size, and it leads to a place in the file.
  bool trackPresent(int32_t trackIndex) const { return trackPosition(trackIndex) != kTrackAbsent; }
  // Where in the file track trackIndex of the current disk starts; -1 when it is not present.
  int64_t trackStart(int32_t trackIndex) const { return trackPosition(trackIndex); }
  // The current disk's track table entry for trackIndex (0 to 163) as it stands.
  int32_t trackEntry(int32_t trackIndex) const { return trackTable[trackIndex]; }

  // The sector after (trackIndex, C, H, R) in a run: the next sector number, or after the last
  // one of the range the first one of the next track index (head 1 of the cylinder, or head 0
  // of the next cylinder).
  void stepRun(int32_t& trackIndex, int32_t& C, int32_t& H, int32_t& R) const;

 private:
  static constexpr int64_t kTrackAbsent = -1;

  // The bytes a run that enters a track at sector R, in chunks of `chunk` bytes, with `wanted`
  // bytes still to read, expects to read of that track: its sectors' data and headers, as far
  // as the sector range and a window of the stream reach.
  int32_t trackStretch(int32_t R, int32_t chunk, int32_t wanted) const;
  // Where the search for the sector with packed ID id from the track start at start, on track
  // trackIndex, finds its record's header, or -1, and the size of its data: the answer kept when
  // it was asked before, else found in the chains and kept.
  static constexpr int32_t kNotFound = -1;
  struct Answer {
    int32_t headerPosition;  // or kNotFound
    int32_t dataSize;
  };
  Answer answerOf(int32_t trackIndex, int64_t start, uint32_t id);

  // Whether the first record of a present track has a sector count of 0, which ends every search
  // before it matches a record: no sector of the track can be found.
  bool firstRecordHidesTrack(int32_t trackIndex);

  void clearCurrentDisk();
  // File position of the first sector header of a track, or kTrackAbsent.
  int64_t trackPosition(int32_t trackIndex) const;
  // Where the track table entry of the disk at offset, of that size, leads, or kTrackAbsent.
  static int64_t trackPosition(int64_t offset, int32_t size, int32_t entry);
  // Reads the sector header at file position `at`; false when the file cannot deliver all 16
  // bytes.
  bool sectorHeader(int64_t at, D88SectorHeader& header);

  // Walks the records of a track in storage order for a listing, up to `room` of them: a count of
  // 0 does not end it, the count of a record that equals the number listed does. Calls
  // list(header, n) for the nth record; returns how many were listed.
  template <typename List>
  int32_t listTrack(int32_t trackIndex, int32_t room, List list);

  friend class engine::Probe;
  engine::SearchEngine* engine_;  // in engineStorage_
  int32_t foundDisks = 0;
  int32_t firstSector = 1;
  int32_t lastSector = 16;
  int32_t diskOffsets[kMaxDisks] = {};
  int32_t diskSize = 0;
  int32_t diskOffset = 0;
  int32_t trackTable[D88DiskHeader::kTrackCount] = {};
  int32_t currentMediaType = -1;
  int32_t currentWriteProtect = 0;
  char name[kNameCapacity] = {};
  // The engine's fixed storage, inside the reader: its size on a 64-bit host, the largest, and a
  // little more, which the reader's implementation checks.
  static constexpr size_t kEngineBytes = 96200704;
  alignas(8) unsigned char engineStorage_[kEngineBytes];
};

}  // namespace image
