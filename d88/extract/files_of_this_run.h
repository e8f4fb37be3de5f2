// The files that this run of d88 extract has made, by identity, and those it found and kept, by
// identity, folder and the name it looked them up under: a name that leads to a file it made, or
// the name of a file it kept in that folder, was taken by an earlier entry of this run, so a
// later entry moves on to the next suffix, also where the file system takes two spellings of a
// name for one file it made. An older file that only shares its identity with a kept one, a hard
// link under another name or in another folder, is a file of its own.
#pragma once

#include <cstdint>

#include "extract_options.h"
#include "file_identity.h"
#include "file_system_layout.h"
#include "written_name.h"

namespace d88::extract {

class FilesOfThisRun {
 public:
  // Every entry of every disk of d88extract's file system takes at most one name; the files of
  // FAT12 disks, up to this many in a run, one each too.
  static constexpr int32_t kCapacity = 1 << 16;

  void clear() { count_ = 0; }
  // A file this run made.
  void addMade(const platform::FileIdentity& file);
  // A file that stood under name in folder (a folder number of the run) before this run, and is
  // kept.
  void addKept(const platform::FileIdentity& file, int32_t folder, const char* name);
  // Whether the file found under name in folder is one this run made, or kept there under that
  // name.
  bool holds(const platform::FileIdentity& file, int32_t folder, const char* name) const;

 private:
  struct Taken {
    platform::FileIdentity file;
    bool made = false;
    int32_t folder = 0;                    // of a kept file
    char name[kWrittenNameCapacity] = {};  // of a kept file
  };
  void add(const Taken& taken);

  Taken taken_[kCapacity];
  int32_t count_ = 0;
};

}  // namespace d88::extract
