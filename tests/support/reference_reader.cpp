/*
 * Reads a D88 image held in memory by plain walks over its records. The constructor chains from
 * disk to disk by their size fields; selectDisk loads one disk's track table, which later reads
 * turn into file positions through trackPosition. Searches and listings restart at a track's first
 * record, so results depend only on the image, the current disk and the sector range. The mutable
 * members merely count what searches examined.
 */
#include "reference_reader.h"

#include <algorithm>
#include <cstring>

namespace support {

namespace {
constexpr int64_t kLargestPosition = INT32_MAX;
// The track table ends the header: 0x20 + 4 * 164 = 688.
constexpr int32_t kDiskHeaderSize = 688;
constexpr int32_t kSectorHeaderSize = 16;
}  // namespace

ReferenceReader::ReferenceReader(std::vector<uint8_t> image) : image_(std::move(image)) {
  const auto size = static_cast<int64_t>(image_.size());
  int64_t offset = 0;
  while (disks_ < kMaxDisks && offset >= 0 && offset <= kLargestPosition) {
    offsets_[disks_] = static_cast<int32_t>(offset);
    // Only the header must fit; a disk whose data runs past the image's end still counts. This
    // also keeps the field reads below and in selectDisk within the bytes.
    if (offset + kDiskHeaderSize > size) break;
    // A size of 0 leaves the offset where it is, so the same disk is counted again until kMaxDisks
    // stops the scan.
    offset += le32(offset + 0x1C);
    ++disks_;
  }
}

int32_t ReferenceReader::le32(int64_t at) const {
  uint32_t value = 0;
  // Goes from the highest byte down: B0 02 00 00 gives 0x2B0, or 688.
  for (int i = 3; i >= 0; --i) value = (value << 8) | image_[static_cast<size_t>(at + i)];
  int32_t signedValue;
  std::memcpy(&signedValue, &value, sizeof value);
  return signedValue;
}

bool ReferenceReader::selectDisk(int32_t index) {
  // Cleared before the index is checked, so a failed selection leaves no disk current.
  diskOffset_ = -1;
  diskSize_ = 0;
  mediaType_ = -1;
  name_.clear();
  if (index < 0 || index >= disks_) return false;
  const int32_t offset = offsets_[index];
  for (int32_t t = 0; t < kTracks; ++t) tracks_[t] = le32(offset + 0x20 + 4 * t);
  diskSize_ = le32(offset + 0x1C);
  diskOffset_ = offset;
  mediaType_ = image_[static_cast<size_t>(offset + 0x1B)];
  for (int32_t i = 0; i < 16 && image_[static_cast<size_t>(offset + i)] != 0; ++i) {
    name_ += static_cast<char>(image_[static_cast<size_t>(offset + i)]);
  }
  return true;
}

void ReferenceReader::setSectorRange(int32_t first, int32_t last) {
  first_ = first;
  last_ = last;
}

int64_t ReferenceReader::trackPosition(int32_t trackIndex) const {
  if (trackIndex < 0 || trackIndex >= kTracks) return -1;
  const int32_t entry = tracks_[trackIndex];
  // With no disk current, size 0 and offset -1 make every entry absent, even those left in the
  // table: positive ones exceed the size, negative ones give a negative position.
  if (entry == 0 || entry > diskSize_) return -1;
  // Widened because the sum of two 32-bit values can pass INT32_MAX.
  const int64_t position = int64_t{diskOffset_} + entry;
  return position < 0 || position > kLargestPosition ? -1 : position;
}

bool ReferenceReader::headerAt(int64_t at, Header& header) const {
  if (at < 0 || at + kSectorHeaderSize > static_cast<int64_t>(image_.size())) return false;
  const uint8_t* bytes = image_.data() + at;
  header = {bytes[0],
            bytes[1],
            bytes[2],
            bytes[3],
            bytes[4] | (bytes[5] << 8),
            bytes[14] | (bytes[15] << 8)};
  return true;
}

int32_t ReferenceReader::readSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                                    unsigned char* buffer, int32_t limit) const {
  // Reset before the early returns, so a call that examines nothing reports 0.
  lastExamined_ = 0;
  if (limit <= 0) return 0;
  int64_t at = trackPosition(trackIndex);
  if (at < 0) return 0;
  for (int32_t examined = 1;; ++examined) {
    Header header;
    if (!headerAt(at, header)) return 0;
    lastExamined_ = examined;
    ++examinedSoFar_;
    if (keepPlaces_) examinedPlaces_.insert(at);
    // A record with count 0 ends the search without being compared, though it has been counted as
    // examined.
    if (header.sectorCount == 0) return 0;
    at += kSectorHeaderSize;
    if (header.C == C && header.H == H && header.R == R && header.N == N) {
      const int64_t held = static_cast<int64_t>(image_.size()) - at;
      // The smallest of three bounds wins: with 256 data bytes, a limit of 100 and 40 bytes left
      // in the image, 40 are copied.
      const auto count =
          static_cast<int32_t>(std::min<int64_t>(std::min(header.dataSize, limit), held));
      std::memcpy(buffer, image_.data() + at, static_cast<size_t>(count));
      return count;
    }
    at += header.dataSize;
    // The bound comes from the record just passed, not from the track's first, so records with
    // differing counts can end the walk earlier or later.
    if (examined >= header.sectorCount) return 0;
  }
}

int32_t ReferenceReader::readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                                     unsigned char* buffer, int32_t length) const {
  // 128 << 23 is 2^30, the largest sector size that fits; N of 24 would overflow int32_t.
  if (N < 0 || N > 23 || length <= 0) return 0;
  const int32_t chunk = 128 << N;
  int32_t total = 0;
  while (total < length) {
    const int32_t step = std::min(chunk, length - total);
    // A short sector ends the run. Its bytes may already lie in the buffer, but they are not in
    // the total.
    if (readSector(trackIndex, C, H, R, N, buffer + total, step) < step) break;
    total += step;
    if (R == last_) {
      ++trackIndex;
      // C is updated first because it depends on the old H. From track 4 (C 2, H 0) the run goes
      // to track 5 (C 2, H 1), then to track 6 (C 3, H 0).
      C += H == 0 ? 0 : 1;
      H = H == 0 ? 1 : 0;
      R = first_;
    } else {
      ++R;
    }
  }
  return total;
}

int32_t ReferenceReader::readSectorIds(int32_t trackIndex, unsigned char* buffer,
                                       int32_t length) const {
  if (length < 4) return 0;
  // Only whole four-byte ids are delivered: a length of 10 allows two.
  const std::vector<ListedRecord> records = listTrack(trackIndex, length / 4);
  for (size_t k = 0; k < records.size(); ++k) {
    const uint8_t id[4] = {records[k].C, records[k].H, records[k].R, records[k].N};
    std::memcpy(buffer + 4 * k, id, 4);
  }
  return 4 * static_cast<int32_t>(records.size());
}

std::vector<ReferenceReader::ListedRecord> ReferenceReader::listTrack(int32_t trackIndex,
                                                                      int32_t most) const {
  std::vector<ListedRecord> records;
  int64_t at = trackPosition(trackIndex);
  if (at < 0) return records;
  while (static_cast<int32_t>(records.size()) < most) {
    Header header;
    if (!headerAt(at, header)) break;
    records.push_back({static_cast<uint8_t>(header.C), static_cast<uint8_t>(header.H),
                       static_cast<uint8_t>(header.R), static_cast<uint8_t>(header.N),
                       header.sectorCount, header.dataSize});
    at += kSectorHeaderSize + header.dataSize;
    // Unlike a search, the listing keeps a record with sector count 0 and walks on, since the
    // number listed is already at least 1.
    if (static_cast<int32_t>(records.size()) == header.sectorCount) break;
  }
  return records;
}

}  // namespace support
