/*
 * Reads a run of sectors into the tool's shared buffer, then writes what follows the skipped bytes
 * to a host file, reporting reading and writing separately.
 */
#include "file_extraction.h"

#include <cstdio>

#include "file_system_walk.h"
#include "host_file.h"
#include "tool_state.h"

namespace d88extract {

ExtractionResult extractFile(ToolState& tool, const char* hostName, int32_t trackIndex, int32_t C,
                             int32_t H, int32_t R, int32_t N, int32_t skip, int32_t size) {
  ExtractionResult result;
  // Added in 64 bits, as two large int32_t values could overflow; a refused size returns the
  // defaults, Unreadable and NotAttempted.
  const int64_t wanted = static_cast<int64_t>(skip) + size;
  if (skip < 0 || size < 0 || wanted > walk::kExtractBufferSize) return result;

  // The run is read before the host file is opened, so a file that cannot be read leaves the
  // host untouched.
  unsigned char* const extractBuffer = tool.buffers.extractBuffer;
  const walk::FileRun run =
      walk::readFileRun(tool.image, trackIndex, C, H, R, N, skip, size, extractBuffer);
  result.read = walk::readOutcomeOf(run);
  if (result.read == walk::ReadOutcome::Unreadable) return result;

  const host::HostFile host = openHostFile(hostName, tool.guardedFiles);
  if (host.file == nullptr) {
    result.write = host.refusal;
    return result;
  }
  std::FILE* const outputFile = host.file;
  const auto contents = static_cast<size_t>(run.contents);
  // With no contents fwrite is skipped and the empty file counts as written.
  const bool written =
      contents == 0 || std::fwrite(extractBuffer + skip, 1, contents, outputFile) == contents;
  // Closed even after a short write; buffered bytes may fail to reach the disk only here.
  const bool closed = std::fclose(outputFile) == 0;
  result.write = written && closed ? host::WriteOutcome::Written : host::WriteOutcome::WriteFailed;
  return result;
}

}  // namespace d88extract
