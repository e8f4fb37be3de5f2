// The files that this run of d88 extract has written, or found and kept, by identity: a name
// that leads to one of them was taken by an earlier entry of this run, so a later entry moves on
// to the next suffix, also where the file system takes two spellings of a name for one.
#pragma once

#include <cstdint>

#include "extract_options.h"
#include "file_identity.h"
#include "file_system_layout.h"

namespace d88::extract {

class FilesOfThisRun {
 public:
  // Every entry of every disk takes at most one name.
  static constexpr int32_t kCapacity = kMostDisks * walk::kDirectoryEntryCount;

  void clear() { count = 0; }
  void add(const platform::FileIdentity& file);
  bool holds(const platform::FileIdentity& file) const;

 private:
  platform::FileIdentity files[kCapacity];
  int32_t count = 0;
};

}  // namespace d88::extract
