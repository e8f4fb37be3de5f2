/*
 * Serialises disk images in memory: the setters of the builder only store values, and build()
 * turns them into bytes, asking each sector record for its own header and data. Multi-byte fields
 * go through two little-endian writers that overwrite bytes in place, so the buffer must already
 * reach past the field. Nothing checks that the stored values agree with each other, which lets
 * callers build inconsistent disks.
 */
#include "d88_builder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace support {

namespace {
constexpr size_t kNameSize = 16;
constexpr size_t kSectorCountOffset = 0x04;
constexpr size_t kDataSizeOffset = 0x0E;
}  // namespace

void writeLe16(Bytes& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void writeLe32(Bytes& bytes, size_t offset, int32_t value) {
  // Shifting the unsigned form gives the two's complement bytes of a negative value: -2 is stored
  // as FE FF FF FF.
  const auto u = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

Bytes SectorRecord::bytes() const {
  Bytes out(kSectorHeaderSize + data.size(), 0);
  out[0] = C;
  out[1] = H;
  out[2] = R;
  out[3] = N;
  writeLe16(out, kSectorCountOffset, sectorCount);
  // An explicit dataSize changes only this field; the record still carries all of its data, so the
  // two can disagree.
  writeLe16(out, kDataSizeOffset, dataSize.value_or(static_cast<uint16_t>(data.size())));
  std::copy(data.begin(), data.end(), out.begin() + kSectorHeaderSize);
  return out;
}

SectorRecord sectorRecord(uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count, Bytes data) {
  SectorRecord r;
  r.C = C;
  r.H = H;
  r.R = R;
  r.N = N;
  r.sectorCount = count;
  r.data = std::move(data);
  return r;
}

Bytes filled(size_t size, uint8_t value) { return Bytes(size, value); }

Track standardTrack(int trackIndex, int count, uint8_t N,
                    const std::function<Bytes(int R)>& content) {
  Track track;
  for (int R = 1; R <= count; ++R) {
    SectorRecord record;
    record.C = static_cast<uint8_t>(trackIndex / 2);
    record.H = static_cast<uint8_t>(trackIndex % 2);
    record.R = static_cast<uint8_t>(R);
    record.N = N;
    record.sectorCount = static_cast<uint16_t>(count);
    // Without content, the size follows the size code: N = 1 gives 128 << 1 = 256 bytes, each
    // holding R.
    record.data = content ? content(R) : filled(size_t{128} << N, static_cast<uint8_t>(R));
    track.push_back(record);
  }
  return track;
}

DiskBuilder& DiskBuilder::name(const std::string& bytes) {
  name_ = bytes.substr(0, kNameSize);
  return *this;
}

DiskBuilder& DiskBuilder::mediaType(uint8_t value) {
  mediaType_ = value;
  return *this;
}

DiskBuilder& DiskBuilder::diskSize(int32_t value) {
  diskSize_ = value;
  return *this;
}

DiskBuilder& DiskBuilder::track(int index, Track records) {
  tracks_[index] = std::move(records);
  return *this;
}

DiskBuilder& DiskBuilder::trackOffset(int index, int32_t value) {
  offsets_[index] = value;
  return *this;
}

Bytes DiskBuilder::build() const {
  Bytes disk(kDiskHeaderSize, 0);
  for (size_t i = 0; i < name_.size(); ++i) disk[i] = static_cast<uint8_t>(name_[i]);
  disk[kMediaTypeOffset] = mediaType_;
  for (const auto& [index, records] : tracks_) {
    // The size before appending is the track's offset from the disk's start: the first track lands
    // at 688, and after 16 records of 16 + 256 bytes the next one at 5,040.
    writeLe32(disk, kTrackTableOffset + 4 * static_cast<size_t>(index),
              static_cast<int32_t>(disk.size()));
    for (const SectorRecord& record : records) {
      const Bytes bytes = record.bytes();
      disk.insert(disk.end(), bytes.begin(), bytes.end());
    }
  }
  // Runs after the tracks are laid out, so a raw entry replaces the computed offset of the same
  // index while the records stay in place.
  for (const auto& [index, value] : offsets_) {
    writeLe32(disk, kTrackTableOffset + 4 * static_cast<size_t>(index), value);
  }
  writeLe32(disk, kDiskSizeOffset, diskSize_.value_or(static_cast<int32_t>(disk.size())));
  return disk;
}

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and a failure to flush
  // buffered bytes also returns false.
  return std::fclose(file) == 0 && written;
}

}  // namespace support
