// The plain reading of a D88 image that the reader must agree with, over the image's bytes in
// memory: the scan and the selection as the reader makes them, and every sector search a walk
// over its track's records from the first one, with nothing remembered between calls.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace support {

class ReferenceReader {
 public:
  explicit ReferenceReader(std::vector<uint8_t> image);

  int32_t diskCount() const { return disks_; }
  bool selectDisk(int32_t index);
  // The current disk's header fields: -1, 0, -1 and empty when no disk is current.
  int32_t diskOffset() const { return diskOffset_; }
  int32_t diskSize() const { return diskSize_; }
  int32_t mediaType() const { return mediaType_; }
  const std::string& diskName() const { return name_; }
  void setSectorRange(int32_t first, int32_t last);
  int32_t readSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                     unsigned char* buffer, int32_t limit) const;
  // The records the last readSector call examined: 0 where it examined none.
  int32_t lastExamined() const { return lastExamined_; }
  // The records every readSector call examined, summed since the reader was made.
  int64_t examinedSoFar() const { return examinedSoFar_; }
  // From now on keeps where the records examined lie, which costs a lookup a record.
  void keepPlacesExamined() { keepPlaces_ = true; }
  // The records at places of their own that the searches have examined since then: the records
  // of the image that searches reach.
  int64_t distinctExamined() const { return static_cast<int64_t>(examinedPlaces_.size()); }
  int32_t readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                      unsigned char* buffer, int32_t length) const;
  int32_t readSectorIds(int32_t trackIndex, unsigned char* buffer, int32_t length) const;

  // Whether track trackIndex of the current disk is present.
  bool trackPresent(int32_t trackIndex) const { return trackPosition(trackIndex) >= 0; }
  // One record of a track's listing walk, as its header stands in the file.
  struct ListedRecord {
    uint8_t C, H, R, N;
    int32_t sectorCount, dataSize;
  };
  // The records of the listing walk of track trackIndex, in storage order, at most `most`: up to
  // the first whose sector count equals the records listed, or the end of the image.
  std::vector<ListedRecord> listTrack(int32_t trackIndex, int32_t most) const;

 private:
  static constexpr int32_t kMaxDisks = 64;
  static constexpr int32_t kTracks = 164;

  struct Header {
    int32_t C, H, R, N, sectorCount, dataSize;
  };
  int64_t trackPosition(int32_t trackIndex) const;  // -1 when absent
  bool headerAt(int64_t at, Header& header) const;
  int32_t le32(int64_t at) const;

  std::vector<uint8_t> image_;
  int32_t disks_ = 0;
  int32_t offsets_[kMaxDisks] = {};
  int32_t diskSize_ = 0;
  int32_t diskOffset_ = -1;
  int32_t tracks_[kTracks] = {};
  int32_t mediaType_ = -1;
  std::string name_;
  int32_t first_ = 1;
  int32_t last_ = 16;
  mutable int32_t lastExamined_ = 0;
  mutable int64_t examinedSoFar_ = 0;
  bool keepPlaces_ = false;
  mutable std::unordered_set<int64_t> examinedPlaces_;
};

}  // namespace support
