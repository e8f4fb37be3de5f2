#include "main_routine.h"

#include <cstdint>
#include <cstdio>

#include "directory_listing.h"
#include "file_system_layout.h"
#include "messages.h"
#include "process_setup.h"
#include "tool_state.h"

namespace d88extract {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

const char* programName(int argc, char* argv[]) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0') return kProgramName;
  return argv[0];
}

// True when everything printed reached standard output, and it closed cleanly where asked.
bool finishListing(ListingEnd end) {
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (end == ListingEnd::Flush) return flushed;
  return std::fclose(stdout) == 0 && flushed;
}

}  // namespace

int runMain(ToolState& tool, int argc, char* argv[], ListingEnd end) {
  RunFailures& failures = tool.runFailures;
  failures = RunFailures();
  if (argc != 2) {
    std::fprintf(stderr, kUsageFormat, programName(argc, argv));
    return kExitCannotStart;
  }
  // The listing and the messages go where they went when the run started: an extraction never
  // takes their files' place.
  host::GuardedFiles& guarded = tool.guardedFiles;
  guarded = host::GuardedFiles();
  guarded.output = host::regularFileOf(kStandardOutput);
  guarded.error = host::regularFileOf(kStandardError);
  image::D88Image& image = tool.image;
  if (!image.open(argv[1])) {
    std::fputs(kOpenFailureMessage, stderr);
    return kExitCannotStart;
  }
  guarded.image = image.imageIdentity();
  tool.listingIsTerminal = host::isTerminal(stdout);

  const int32_t count = image.diskCount();
  for (int32_t index = 0; index < count; ++index) {
    image.selectDisk(index);
    image.setSectorRange(walk::kFirstSector, walk::kLastSector);
    listDirectory(tool);
  }

  // A read error cut some read short, whatever the walk made of it.
  if (image.readErrorSeen()) failures.fileNotRead = true;
  if (!finishListing(end)) failures.fileNotWritten = true;
  if (failures.fileNotRead) std::fputs(kReadFailureMessage, stderr);
  if (failures.fileNotWritten) std::fputs(kWriteFailureMessage, stderr);
  return failures.fileNotRead || failures.fileNotWritten ? kExitIncomplete : kExitSuccess;
}

}  // namespace d88extract
