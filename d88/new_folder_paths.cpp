#include "new_folder_paths.h"

#include <algorithm>
#include <cstdio>

#include "file_system_layout.h"

namespace d88 {

void diskFolderLabel(int32_t disk, bool perDiskFolders, char (&label)[kDiskFolderLabelCapacity]) {
  label[0] = '\0';
  if (perDiskFolders) std::snprintf(label, sizeof label, "disk%02d/", disk);
}

bool NewFolderPaths::startDisk(int32_t disk, int32_t offset) {
  diskOffsets_[disk] = offset;
  return std::find(diskOffsets_, diskOffsets_ + disk, offset) == diskOffsets_ + disk;
}

NewFolderPath NewFolderPaths::next(int32_t disk, int32_t entry, const WrittenName& wanted) {
  NewFolderPath path;
  const int32_t first = taken_.firstOwnerOf(wanted);
  if (first >= 0) {
    path.sameNameDisk = first / walk::kDirectoryEntryCount;
    path.sameNameEntry = first % walk::kDirectoryEntryCount;
  }
  const int32_t owner = disk * walk::kDirectoryEntryCount + entry;
  path.name = taken_.takeFirstFree(perDiskFolders_ ? disk : 0, wanted, path.suffix, owner);
  char label[kDiskFolderLabelCapacity];
  diskFolderLabel(disk, perDiskFolders_, label);
  const int written = std::snprintf(path.listed, sizeof path.listed, "%s%s", label, path.name.text);
  path.listedColumns = written - path.name.length + path.name.columns;
  return path;
}

}  // namespace d88
