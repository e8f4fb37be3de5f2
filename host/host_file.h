// Host files: plain files directly in the current directory, named by a file's host name.
#pragma once

#include <cstdio>

#include "file_identity.h"
#include "write_outcome.h"

namespace tool {

struct HostFile {
  std::FILE* file = nullptr;  // open for writing, empty, unbuffered
  // Why there is none; nothing was opened until a file or a reason is set.
  WriteOutcome refusal = WriteOutcome::NotAttempted;
};

// Opens the host file for writing untranslated bytes, creating it when missing, and empties it
// only once it is known to be a plain file other than the image. Refuses names that are not
// host file names (isHostFileName) and anything other than a plain file under the name (a link,
// a directory, a FIFO, a device), and leaves those untouched, as it leaves the image file under
// any of its names.
HostFile openHostFile(const char* hostName, const d88::FileIdentity& imageFile);

}  // namespace tool
