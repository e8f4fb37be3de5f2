#include "files_of_this_run.h"

namespace d88::extract {

void FilesOfThisRun::add(const platform::FileIdentity& file) {
  if (!file.known || count == kCapacity || holds(file)) return;
  files[count++] = file;
}

bool FilesOfThisRun::holds(const platform::FileIdentity& file) const {
  for (int32_t k = 0; k < count; ++k) {
    if (files[k].sameFileAs(file)) return true;
  }
  return false;
}

}  // namespace d88::extract
