// Copies one file of the current disk to a host file in the current directory.
#pragma once

#include <cstdint>

namespace tool {

// Reads the run of sectors from (trackIndex, C, H, R, N) on, skip + size bytes, and writes the
// size bytes after the first skip to the host file hostName, created or truncated. Only the bytes
// the run delivered are written. Returns false when the run delivered nothing (nothing is
// touched), when the name is refused or the file cannot be created, and when the file could not
// be written or closed in full (then hostWriteFailed is set).
bool extractFile(const char* hostName, int32_t trackIndex, int32_t C, int32_t H, int32_t R,
                 int32_t N, int32_t skip, int32_t size);

}  // namespace tool
