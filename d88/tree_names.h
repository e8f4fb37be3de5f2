// The names one extraction of a file system with folders (FAT12) gives in its host folders, each
// folder known by a number of the run: a later entry whose name is taken in its folder gets the
// first of its suffixed names, _2, _3, ..., that no earlier entry took there. Names are told
// apart as the host tells them (name_comparison.h). Held in a table of fixed size, hashed, so
// that a folder of thousands of entries costs one look per name; where the table is full, the
// names after are not held, and only the host's own folder tells them apart.
#pragma once

#include <cstdint>

#include "written_name.h"

namespace d88 {

// The folders of a disk, or the run's one folder, are numbered below this number; the folders
// of the trees of a run from it on.
constexpr int32_t kFirstFolderOfATree = 1 << 8;

class TreeNames {
 public:
  static constexpr int32_t kMostNames = 1 << 16;
  static constexpr int32_t kTextCapacity = 1 << 22;  // the bytes of every name held

  void clear();
  // A number for a folder of a tree that no folder of this run has had.
  int32_t newFolder() { return kFirstFolderOfATree + foldersMade_++; }
  // The suffix of the first name of wanted from suffix `from` on that no earlier entry took in
  // folder: 1 for the name itself, n for wanted_n.
  int32_t firstFreeSuffix(int32_t folder, const TreeName& wanted, int32_t from = 1) const;
  // Takes name, as given, in folder.
  void take(int32_t folder, const TreeName& name);

 private:
  static constexpr int32_t kSlots = 2 * kMostNames;  // half full at most: short probes
  // Every member starts at 0, so that the table in static storage takes no room in the program
  // file: the folder is kept one up, 0 marking a free slot.
  struct Slot {
    int32_t folderPlusOne = 0;
    uint32_t hash = 0;
    int32_t at = 0;  // of its text
  };
  bool holds(int32_t folder, const char* name) const;
  static uint32_t slotHash(int32_t folder, const char* name);

  Slot slots_[kSlots];
  char text_[kTextCapacity] = {};
  int32_t used_ = 0;
  int32_t count_ = 0;
  int32_t foldersMade_ = 0;
};

}  // namespace d88
