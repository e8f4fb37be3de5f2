#include "new_folder_paths.h"

#include <cstdio>

#include "file_system_layout.h"

namespace d88 {

namespace {
constexpr int32_t kNoFolder = -1;
}  // namespace

void diskFolderLabel(int32_t disk, bool perDiskFolders, char (&label)[kDiskFolderLabelCapacity]) {
  label[0] = '\0';
  if (perDiskFolders) std::snprintf(label, sizeof label, "disk%02d/", disk);
}

NewFolderPath NewFolderPaths::next(int32_t disk, int32_t entry, const WrittenName& wanted,
                                   bool written) {
  NewFolderPath path;
  const int32_t owner = disk * walk::kDirectoryEntryCount + entry;
  // The first entry of the image that wanted the name, written or not.
  const int32_t first = taken_.firstOwnerOf(wanted);
  if (first >= 0) {
    path.sameNameDisk = first / walk::kDirectoryEntryCount;
    path.sameNameEntry = first % walk::kDirectoryEntryCount;
  }
  if (!written) {
    // Known by its name, in a folder of no disk, where it takes no disk folder's name.
    taken_.take(kNoFolder, wanted, 1, owner);
    return path;
  }
  path.name = taken_.takeFirstFree(perDiskFolders_ ? disk : 0, wanted, path.suffix, owner);
  char label[kDiskFolderLabelCapacity];
  diskFolderLabel(disk, perDiskFolders_, label);
  const int length = std::snprintf(path.listed, sizeof path.listed, "%s%s", label, path.name.text);
  path.listedColumns = length - path.name.length + path.name.columns;
  return path;
}

}  // namespace d88
