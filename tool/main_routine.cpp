/*
 * Runs the command over one image: the argument count is checked, the image opened, and each disk
 * selected in turn for listing. Bad arguments and an image that does not open return before any
 * disk is visited, while write failures are reported once, after the last disk.
 */
#include "main_routine.h"

#include <cstdint>
#include <cstdio>

#include "directory_listing.h"
#include "file_system_layout.h"
#include "messages.h"
#include "tool_state.h"

namespace tool {

namespace {

const char* programName(int argc, char* argv[]) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0') return kProgramName;
  return argv[0];
}

// True when everything printed so far reached standard output.
bool listingWritten() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

}  // namespace

int runMain(int argc, char* argv[]) {
  hostWriteFailed = false;
  if (argc != 2) {
    std::fprintf(stderr, kUsageFormat, programName(argc, argv));
    return kExitCannotStart;
  }
  if (!image.open(argv[1])) {
    std::fputs(kOpenFailureMessage, stderr);
    return kExitCannotStart;
  }

  const int32_t count = image.diskCount();
  for (int32_t index = 0; index < count; ++index) {
    image.selectDisk(index);
    image.setSectorRange(kFirstSector, kLastSector);
    listDirectory();
  }

  // Flushing first matters: buffered text can still fail to reach standard output after every
  // print call has returned.
  if (!listingWritten() || hostWriteFailed) {
    std::fputs(kWriteFailureMessage, stderr);
    return kExitWriteFailure;
  }
  return kExitSuccess;
}

}  // namespace tool
