/*
 * Keeps one list of the files made and kept, appended to through add and searched from its start
 * by identity until an entry matches.
 */
#include "files_of_this_run.h"

#include <cstdio>
#include <cstring>

namespace d88::extract {

void FilesOfThisRun::addMade(const platform::FileIdentity& file) {
  Taken taken;
  taken.file = file;
  taken.made = true;
  add(taken);
}

void FilesOfThisRun::addKept(const platform::FileIdentity& file, int32_t folder,
                             const char* name) {
  Taken taken;
  taken.file = file;
  taken.folder = folder;
  std::snprintf(taken.name, sizeof taken.name, "%s", name);
  add(taken);
}

void FilesOfThisRun::add(const Taken& taken) {
  // A file of unknown identity, or one beyond the 65536 the list has room for, is not noted, so
  // holds cannot find it later.
  if (!taken.file.known || count_ == kCapacity) return;
  taken_[count_++] = taken;
}

bool FilesOfThisRun::holds(const platform::FileIdentity& file, int32_t folder,
                           const char* name) const {
  for (int32_t k = 0; k < count_; ++k) {
    const Taken& taken = taken_[k];
    if (!taken.file.sameFileAs(file)) continue;
    if (taken.made || (taken.folder == folder && std::strcmp(taken.name, name) == 0)) return true;
  }
  return false;
}

}  // namespace d88::extract
