// Where d88 extract writes the files of an image into a new, empty folder: under each entry's
// written name, with _2, _3, ... where an earlier entry took the name in its folder, and in a
// folder of its disk's own, diskNN, where the image holds more than one disk and the run is not
// flat. d88 info shows these paths; d88 extract's patterns match them.
#pragma once

#include <cstdint>

#include "disks_found.h"
#include "taken_names.h"
#include "written_name.h"

namespace d88 {

constexpr int32_t kDiskFolderLabelCapacity = 8;  // "disk63/"
constexpr int32_t kListedPathCapacity = kDiskFolderLabelCapacity + kWrittenNameCapacity;

// Whether the disks of an image get folders of their own, diskNN: where it holds more than one
// and the run is not flat.
constexpr bool foldersPerDisk(int32_t diskCount, bool flat) { return diskCount > 1 && !flat; }

// "diskNN/" where the disks have folders of their own, else nothing.
void diskFolderLabel(int32_t disk, bool perDiskFolders, char (&label)[kDiskFolderLabelCapacity]);

struct NewFolderPath {
  WrittenName name;  // with its suffix; empty where the entry writes nothing
  int32_t suffix = 1;
  char listed[kListedPathCapacity] = {};  // with its disk's folder
  int32_t listedColumns = 0;              // its width on a terminal
  // The first entry of the image that wanted the same name, in any folder; -1 for none.
  int32_t sameNameDisk = -1;
  int32_t sameNameEntry = -1;
};

class NewFolderPaths {
 public:
  // Starts on an image of diskCount disks, extracted flat or not.
  void start(int32_t diskCount, bool flat) {
    perDiskFolders_ = foldersPerDisk(diskCount, flat);
    taken_.clear();
  }
  // Takes the disk the scan found at offset, in the order of the scan; false where it found a
  // disk there before, which d88 extract does not write again: its files get no path.
  bool startDisk(int32_t disk, int32_t offset) { return disksFound_.found(disk, offset) == disk; }
  // The path of the next entry of the walk, which wants the name wanted; an entry of which
  // nothing is written (nothing of it can be read) takes no name and gets an empty path.
  NewFolderPath next(int32_t disk, int32_t entry, const WrittenName& wanted, bool written);

 private:
  TakenNames taken_;
  bool perDiskFolders_ = false;
  DisksFound disksFound_;
};

}  // namespace d88
