// The buffers the directory walk fills, which their caller owns and hands to the walk: the
// current disk's directory area, the current file's first sector, its host name and its run of
// sectors. They start out zero and are reused; only sectorBuffer is cleared, before each entry's
// first sector is read, so that a sector that cannot be read shows zeros and not the entry
// before. About 400 KiB: a program keeps its one set in static storage, for the whole run.
#pragma once

#include <cstdint>

#include "file_system_layout.h"

namespace walk {

constexpr int32_t kExtractBufferSize = 409600;

struct WalkBuffers {
  unsigned char directoryBuffer[kDirectorySize] = {};
  unsigned char sectorBuffer[kSectorSize] = {};
  char nameBuffer[kHostNameCapacity] = {};  // terminated
  unsigned char extractBuffer[kExtractBufferSize] = {};
};

}  // namespace walk
