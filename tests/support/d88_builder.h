// Builds D88 image files byte by byte for tests, the sample and the benchmark: disks with any
// header fields, including wrong sizes, and tracks of sector records with any ID, count and data,
// also inconsistent ones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace support {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kDiskHeaderSize = 688;
constexpr int32_t kMediaTypeOffset = 0x1B;   // in the disk header
constexpr int32_t kDiskSizeOffset = 0x1C;    // in the disk header
constexpr int32_t kTrackTableOffset = 0x20;  // in the disk header: 164 entries of 4 bytes
constexpr int32_t kTrackEntrySize = 4;
constexpr int32_t kSectorHeaderSize = 16;
constexpr int32_t kTrackCount = 164;

// One sector record of a track: its 16-byte header and its data.
struct SectorRecord {
  uint8_t C = 0;
  uint8_t H = 0;
  uint8_t R = 1;
  uint8_t N = 1;
  uint16_t sectorCount = 1;
  Bytes data;
  std::optional<uint16_t> dataSize;  // the stored field; the length of data when unset

  Bytes bytes() const;
};

using Track = std::vector<SectorRecord>;

// A sector record with this ID, sector count and data.
SectorRecord sectorRecord(uint8_t C, uint8_t H, uint8_t R, uint8_t N, uint16_t count, Bytes data);

// A track of `count` sectors R = 1..count with size code N, ID C = t / 2, H = t % 2, each holding
// the bytes that `content` gives for its sector number.
Track standardTrack(int trackIndex, int count = 16, uint8_t N = 1,
                    const std::function<Bytes(int R)>& content = {});

// Sector data of `size` bytes, every byte `value`.
Bytes filled(size_t size, uint8_t value);

class DiskBuilder {
 public:
  DiskBuilder& name(const std::string& bytes);  // up to 16 bytes of the name field
  DiskBuilder& mediaType(uint8_t value);
  DiskBuilder& diskSize(int32_t value);  // stored size; the built length when unset
  DiskBuilder& track(int index, Track records);
  DiskBuilder& trackOffset(int index, int32_t value);  // a raw entry of the track table

  // The header, then the tracks in index order, each at the offset its table entry names.
  Bytes build() const;

 private:
  std::string name_;
  uint8_t mediaType_ = 0;
  std::optional<int32_t> diskSize_;
  std::map<int, Track> tracks_;
  std::map<int, int32_t> offsets_;
};

// Disks stored back to back.
Bytes concat(const std::vector<Bytes>& parts);

void writeLe16(Bytes& bytes, size_t offset, uint16_t value);
void writeLe32(Bytes& bytes, size_t offset, int32_t value);

// Writes bytes to a file; false when it cannot.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace support
