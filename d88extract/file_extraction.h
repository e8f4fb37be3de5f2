// Copies one file of the current disk to a host file in the current directory.
#pragma once

#include <cstdint>

#include "extraction_result.h"
#include "tool_state.h"

namespace d88extract {

// Reads the run of sectors from (trackIndex, C, H, R, N) on, skip + size bytes, and writes the
// size bytes after the first skip to the host file hostName, emptied first. Only the bytes the
// run delivered are written. When the run delivers nothing, nothing is opened or changed.
ExtractionResult extractFile(ToolState& tool, const char* hostName, int32_t trackIndex, int32_t C,
                             int32_t H, int32_t R, int32_t N, int32_t skip, int32_t size);

}  // namespace d88extract
