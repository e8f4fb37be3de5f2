// Where a disk's file system keeps what it holds: the sectors of its own areas (FAT12's boot
// sector, FATs and root folder; the directory of d88extract's file system) and the sectors each
// entry's bytes take, in the order they are read, whatever the file system. Over the listing of
// disk_entries.h and buffers the caller owns.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_entries.h"
#include "disk_file_system.h"

namespace file_systems {

enum class AreaKind {
  BootSector,  // FAT12's logical sector 0 and the other reserved sectors
  Fat,         // FAT12's tables
  RootFolder,  // FAT12's root folder
  Directory,   // the directory of d88extract's file system
  Entry,       // an entry's file, or a folder's own entries
};

// A sector of an area, at its place: its D88 track and the ID it is found by.
struct AreaSector {
  AreaKind kind = AreaKind::Entry;
  int32_t entry = -1;  // of an Entry: its number in the order the listing hands the entries on
  bool folder = false;  // of an Entry: a folder's own entries
  int32_t trackIndex = 0;
  int32_t C = 0;
  int32_t H = 0;
  int32_t R = 0;
  int32_t N = 0;
};

class AreaVisitor {
 public:
  virtual ~AreaVisitor() = default;
  virtual void sector(const AreaSector& sector) = 0;
};

// Hands visitor every sector of the current disk's areas: the file system's own first, then
// each entry's in the listing's order.
void visitAreas(image::D88Image& reader, const DiskFileSystem& fileSystem, DiskBuffers buffers,
                AreaVisitor& visitor);

}  // namespace file_systems
