#include "d88_records.h"

#include <cstring>

#include "byte_order.h"

namespace d88 {

D88DiskHeader decodeDiskHeader(const unsigned char* bytes) {
  D88DiskHeader header;
  std::memcpy(header.name, bytes + D88DiskHeader::kNameOffset, D88DiskHeader::kNameSize);
  header.mediaType = bytes[D88DiskHeader::kMediaTypeOffset];
  header.diskSize = readLe32(bytes + D88DiskHeader::kDiskSizeOffset);
  for (int32_t t = 0; t < D88DiskHeader::kTrackCount; ++t) {
    header.trackTable[t] =
        readLe32(bytes + D88DiskHeader::kTrackTableOffset + t * D88DiskHeader::kTrackEntrySize);
  }
  return header;
}

D88SectorHeader decodeSectorHeader(const unsigned char* bytes) {
  D88SectorHeader header;
  header.id.C = bytes[D88SectorHeader::kIdOffset + 0];
  header.id.H = bytes[D88SectorHeader::kIdOffset + 1];
  header.id.R = bytes[D88SectorHeader::kIdOffset + 2];
  header.id.N = bytes[D88SectorHeader::kIdOffset + 3];
  header.sectorCount = readLe16(bytes + D88SectorHeader::kSectorCountOffset);
  header.dataSize = readLe16(bytes + D88SectorHeader::kDataSizeOffset);
  return header;
}

}  // namespace d88
