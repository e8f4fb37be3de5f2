// Host files: plain files directly in the current directory, named by a file's host name.
#pragma once

#include <cstdio>

#include "guarded_files.h"
#include "write_outcome.h"

namespace host {

struct HostFile {
  std::FILE* file = nullptr;  // open for writing, empty, unbuffered
  // Why there is none; nothing was opened until a file or a reason is set.
  WriteOutcome refusal = WriteOutcome::NotAttempted;
};

// Opens the host file for writing untranslated bytes, creating it when missing, and empties it
// only once it is known to be a plain file other than the guarded ones. Refuses names that are
// not host file names (isHostFileName), anything other than a plain file under the name (a link,
// a directory, a FIFO, a socket, a device) and the guarded files under any of their names: it
// looks at what stands under the name before it opens anything, so it never opens those for
// writing and leaves them untouched.
HostFile openHostFile(const char* hostName, const GuardedFiles& guarded);

}  // namespace host
