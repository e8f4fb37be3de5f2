// The tool-wide buffers that the directory walk fills, which live for the whole run: the
// current disk's directory area, the current file's first sector, its host name and its run of
// sectors. They start out zero and are reused; only sectorBuffer is cleared, before each
// entry's first sector is read, so that a sector that cannot be read shows zeros and not the
// entry before.
#pragma once

#include <cstdint>

#include "file_system_layout.h"

namespace walk {

constexpr int32_t kExtractBufferSize = 409600;

extern unsigned char directoryBuffer[kDirectorySize];
extern unsigned char sectorBuffer[kSectorSize];
extern char nameBuffer[kHostNameCapacity];  // terminated
extern unsigned char extractBuffer[kExtractBufferSize];

}  // namespace walk
