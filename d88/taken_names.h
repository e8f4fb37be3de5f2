// The names one extraction gives files in its folders: a later entry whose name is taken in its
// folder gets the first of its suffixed names, _2, _3, ..., that no earlier entry took. Names are
// told apart as this host's usual file systems tell them: byte for byte, and on Windows, whose
// file systems fold the case of names, in any letter case, as the system folds it.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "file_system_layout.h"
#include "written_name.h"

namespace d88 {

class TakenNames {
 public:
  // Every entry of every disk takes at most one name.
  static constexpr int32_t kCapacity = image::D88Image::kMaxDisks * walk::kDirectoryEntryCount;

  void clear() { count_ = 0; }
  // The suffix of the first name of wanted from suffix `from` on that no earlier entry took in
  // folder: 1 for the name itself, n for wanted_n.
  int32_t firstFreeSuffix(int32_t folder, const WrittenName& wanted, int32_t from = 1) const;
  // Takes wanted with suffix n in folder for an entry, which owner names to its caller.
  void take(int32_t folder, const WrittenName& wanted, int32_t n, int32_t owner = -1);
  // Takes the first free name of wanted in folder and returns it, with its suffix in n.
  WrittenName takeFirstFree(int32_t folder, const WrittenName& wanted, int32_t& n,
                            int32_t owner = -1);
  // The owner of the first entry that wanted the name in any folder; -1 for none.
  int32_t firstOwnerOf(const WrittenName& wanted) const;

 private:
  // Every member starts at 0, so that a run's names in static storage take no room in the
  // program file: the suffix and the owner are kept one off.
  struct Taken {
    int32_t folder = 0;
    int32_t suffixAfterFirst = 0;  // the suffix - 1
    int32_t ownerAfterNone = 0;    // the owner + 1
    WrittenName name;    // as taken, with its suffix
    WrittenName wanted;  // without it
    int32_t suffix() const { return suffixAfterFirst + 1; }
    int32_t owner() const { return ownerAfterNone - 1; }
  };
  bool holds(int32_t folder, const char* name) const;

  Taken taken_[kCapacity];
  int32_t count_ = 0;
};

}  // namespace d88
