// The files that no host file may be, under whatever name: the image being read, and the
// regular files that standard output and standard error write to, so that an extraction never
// replaces the image, the listing or the messages, and is never appended to them.
#pragma once

#include "file_identity.h"
#include "write_outcome.h"

namespace host {

struct GuardedFiles {
  platform::FileIdentity image;
  platform::FileIdentity output;
  platform::FileIdentity error;

  // Why a file of this identity is refused; Written when it is none of them.
  WriteOutcome refusalFor(const platform::FileIdentity& file) const {
    if (file.sameFileAs(image)) return WriteOutcome::TheImage;
    if (file.sameFileAs(output) || file.sameFileAs(error)) return WriteOutcome::StandardStream;
    return WriteOutcome::Written;
  }
};

// The identity of the regular file that a standard descriptor (1 or 2) writes to; unknown when
// it writes to anything else.
platform::FileIdentity regularFileOf(int descriptor);

}  // namespace host
