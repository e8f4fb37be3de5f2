// The records of a D88 image file: the disk header that starts every disk and the sector
// header that starts every sector record of a track. Offsets and sizes of the format live here.
#pragma once

#include <cstdint>

#include "byte_order.h"

namespace image {

// The four ID bytes of a sector as the disk controller sees them.
struct SectorId {
  uint8_t C = 0;  // cylinder
  uint8_t H = 0;  // head
  uint8_t R = 0;  // record: the sector number
  uint8_t N = 0;  // size code: the sector holds 128 << N bytes

  static constexpr int32_t kSize = 4;
};

// The 688-byte header at the start of every disk.
struct D88DiskHeader {
  static constexpr int32_t kSize = 688;
  static constexpr int32_t kNameOffset = 0x00;
  static constexpr int32_t kNameSize = 16;
  static constexpr int32_t kWriteProtectOffset = 0x1A;
  static constexpr int32_t kMediaTypeOffset = 0x1B;
  static constexpr int32_t kDiskSizeOffset = 0x1C;
  static constexpr int32_t kTrackTableOffset = 0x20;
  static constexpr int32_t kTrackCount = 164;
  static constexpr int32_t kTrackEntrySize = 4;

  unsigned char name[kNameSize] = {};  // zero-padded; not always terminated
  uint8_t writeProtect = 0;            // non-zero: the disk is write-protected
  uint8_t mediaType = 0;
  int32_t diskSize = 0;                  // bytes from this header to the next disk's header
  int32_t trackTable[kTrackCount] = {};  // offset of each track from this header; 0 = absent
};

// The most records a listing walk takes: the sector count of a record, which ends the walk
// where it equals the records listed, holds no more.
constexpr int32_t kMostListedRecords = 65535;

// The 16-byte header in front of every sector's data.
struct D88SectorHeader {
  static constexpr int32_t kSize = 16;
  static constexpr int32_t kIdOffset = 0x00;  // C, H, R, N
  static constexpr int32_t kSectorCountOffset = 0x04;
  static constexpr int32_t kDataSizeOffset = 0x0E;

  SectorId id;
  int32_t sectorCount = 0;  // sectors in this track, 0 to 65535
  int32_t dataSize = 0;     // data bytes after this header, 0 to 65535
};

// Decodes the fields of a disk header from its 688 bytes.
D88DiskHeader decodeDiskHeader(const unsigned char* bytes);

// Decodes the fields of a sector header from its 16 bytes. Inline: a search decodes one header
// for every record it passes.
inline D88SectorHeader decodeSectorHeader(const unsigned char* bytes) {
  D88SectorHeader header;
  header.id.C = bytes[D88SectorHeader::kIdOffset + 0];
  header.id.H = bytes[D88SectorHeader::kIdOffset + 1];
  header.id.R = bytes[D88SectorHeader::kIdOffset + 2];
  header.id.N = bytes[D88SectorHeader::kIdOffset + 3];
  header.sectorCount = readLe16(bytes + D88SectorHeader::kSectorCountOffset);
  header.dataSize = readLe16(bytes + D88SectorHeader::kDataSizeOffset);
  return header;
}

}  // namespace image
