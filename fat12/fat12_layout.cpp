/*
 * Turns raw boot sector and FAT bytes into numbers, and looks up a standard layout by media byte
 * and geometry. The functions keep no state and do not judge whether a decoded value makes sense,
 * so callers check the fields before using them.
 */
#include "fat12_layout.h"

#include "byte_order.h"

namespace fat12 {

BiosParameterBlock decodeBiosParameterBlock(const unsigned char* bootSector) {
  using B = BiosParameterBlock;
  BiosParameterBlock block;
  block.bytesPerSector = image::readLe16(bootSector + B::kBytesPerSectorOffset);
  block.sectorsPerCluster = bootSector[B::kSectorsPerClusterOffset];
  block.reservedSectors = image::readLe16(bootSector + B::kReservedSectorsOffset);
  block.fatCount = bootSector[B::kFatCountOffset];
  block.rootEntries = image::readLe16(bootSector + B::kRootEntriesOffset);
  block.totalSectors = image::readLe16(bootSector + B::kTotalSectorsOffset);
  if (block.totalSectors == 0) {
    // Unsigned, as the field is: the large field's top bit is no sign.
    block.totalSectors = static_cast<int64_t>(
        static_cast<uint32_t>(image::readLe32(bootSector + B::kLargeTotalSectorsOffset)));
  }
  block.media = bootSector[B::kMediaOffset];
  block.sectorsPerFat = image::readLe16(bootSector + B::kSectorsPerFatOffset);
  block.sectorsPerTrack = image::readLe16(bootSector + B::kSectorsPerTrackOffset);
  block.heads = image::readLe16(bootSector + B::kHeadsOffset);
  return block;
}

const MediaLayout* mediaLayoutFor(int32_t media, int32_t bytesPerSector, int32_t sectorsPerTrack,
                                  int32_t heads) {
  // The media byte alone does not decide: 0xF9 stands in two rows, told apart by 9 or 15 sectors a
  // track. Cylinders are not compared.
  for (const MediaLayout& layout : kMediaLayouts) {
    if (layout.media == media && layout.bytesPerSector == bytesPerSector &&
        layout.sectorsPerTrack == sectorsPerTrack && layout.heads == heads) {
      return &layout;
    }
  }
  return nullptr;
}

int32_t fatEntry(const unsigned char* fat, int32_t size, int32_t n) {
  if (n < 0) return -1;
  // Two entries share three bytes. Cluster 4 starts at byte 6 and takes the low half of byte 7;
  // cluster 5 starts at byte 7 and takes its high half and byte 8.
  const int64_t at = static_cast<int64_t>(n) * 3 / 2;
  if (at + 1 >= size) return -1;
  const int32_t low = fat[at];
  const int32_t high = fat[at + 1];
  return n % 2 == 0 ? low | ((high & 0x0F) << 8) : (low >> 4) | (high << 4);
}

}  // namespace fat12
