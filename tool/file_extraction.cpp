#include "file_extraction.h"

#include <algorithm>
#include <cstdio>

#include "host_file.h"
#include "tool_state.h"

namespace tool {

bool extractFile(const char* hostName, int32_t trackIndex, int32_t C, int32_t H, int32_t R,
                 int32_t N, int32_t skip, int32_t size) {
  const int64_t wanted = static_cast<int64_t>(skip) + size;
  if (skip < 0 || size < 0 || wanted > kExtractBufferSize) return false;

  // The run is read before the host file is opened, so a file that cannot be read leaves the
  // host untouched.
  const int32_t delivered =
      image.readSectors(trackIndex, C, H, R, N, extractBuffer, static_cast<int32_t>(wanted));
  if (delivered == 0) return false;
  // A run cut short delivers fewer bytes; what lies beyond them belongs to no part of this file.
  const int32_t contents = std::clamp(delivered - skip, 0, size);

  outputFile = createHostFile(hostName);
  if (outputFile == nullptr) return false;
  const bool written =
      contents == 0 || std::fwrite(extractBuffer + skip, 1, static_cast<size_t>(contents),
                                   outputFile) == static_cast<size_t>(contents);
  const bool closed = std::fclose(outputFile) == 0;
  outputFile = nullptr;
  if (!written || !closed) {
    hostWriteFailed = true;
    return false;
  }
  return true;
}

}  // namespace tool
