/*
 * Copies a disk header's fields from fixed offsets in its raw bytes, checking no value.
 */
#include "d88_records.h"

#include <cstring>

#include "byte_order.h"

namespace image {

D88DiskHeader decodeDiskHeader(const unsigned char* bytes) {
  D88DiskHeader header;
  // A name that fills all 16 bytes arrives without a terminator.
  std::memcpy(header.name, bytes + D88DiskHeader::kNameOffset, D88DiskHeader::kNameSize);
  header.writeProtect = bytes[D88DiskHeader::kWriteProtectOffset];
  header.mediaType = bytes[D88DiskHeader::kMediaTypeOffset];
  header.diskSize = readLe32(bytes + D88DiskHeader::kDiskSizeOffset);
  for (int32_t t = 0; t < D88DiskHeader::kTrackCount; ++t) {
    // The last entry, 163, starts at 32 + 652 = 684 and ends the 688-byte header.
    header.trackTable[t] =
        readLe32(bytes + D88DiskHeader::kTrackTableOffset + t * D88DiskHeader::kTrackEntrySize);
  }
  return header;
}

}  // namespace image
