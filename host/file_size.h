// The size of a file as the system tells it, looked up by its path.
#pragma once

#include <cstdint>

namespace host {

// The size in bytes of the regular file at path; -1 for anything else (a device) or where the
// system cannot tell.
int64_t regularFileSize(const char* path);

}  // namespace host
