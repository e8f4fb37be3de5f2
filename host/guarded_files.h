// The files that no host file may be, under whatever name: the image being read and the other
// images of the run, and the regular files that standard output and standard error write to,
// so that an extraction never replaces an image, the listing or the messages, and is never
// appended to them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "file_identity.h"
#include "write_outcome.h"

namespace host {

// Orders identities, so that a run's many images are looked up by halves.
inline bool identityBefore(const platform::FileIdentity& a, const platform::FileIdentity& b) {
  return a.volume != b.volume ? a.volume < b.volume : a.file < b.file;
}

struct GuardedFiles {
  platform::FileIdentity image;
  platform::FileIdentity output;
  platform::FileIdentity error;
  // The run's images, known ones only, in the order of identityBefore.
  const platform::FileIdentity* images = nullptr;
  int32_t imageCount = 0;

  bool isAnImage(const platform::FileIdentity& file) const {
    if (!file.known) return false;
    return std::binary_search(images, images + imageCount, file, identityBefore);
  }
  // Why a file of this identity is refused; Written when it is none of them.
  WriteOutcome refusalFor(const platform::FileIdentity& file) const {
    if (file.sameFileAs(image) || isAnImage(file)) return WriteOutcome::TheImage;
    if (file.sameFileAs(output) || file.sameFileAs(error)) return WriteOutcome::StandardStream;
    return WriteOutcome::Written;
  }
};

// The identity of the regular file that a standard descriptor (1 or 2) writes to; unknown when
// it writes to anything else.
platform::FileIdentity regularFileOf(int descriptor);
// The identity of the regular file at path, a path from the command line; unknown for anything
// else.
platform::FileIdentity regularFileAt(const char* path);

}  // namespace host
