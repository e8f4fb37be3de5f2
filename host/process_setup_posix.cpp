#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "process_setup.h"

namespace host {

namespace {
constexpr int kStandardDescriptors = 3;  // input, output, error
constexpr const char* kNullDevice = "/dev/null";
}  // namespace

bool prepareProcess() {
  bool outputClosed = false;
  for (int descriptor = 0; descriptor < kStandardDescriptors; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1) continue;
    if (descriptor == STDOUT_FILENO) outputClosed = true;
    // The lowest free descriptor is this one, as every lower one is open by now.
    const int opened = ::open(kNullDevice, O_RDWR);
    if (opened != descriptor && opened >= 0) ::close(opened);
  }
  // A write past the file size limit, or into a pipe whose reader has gone, fails like any
  // other write instead of ending the process: the walk goes on.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  return outputClosed;
}

void useBinaryStandardOutput() {}

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

}  // namespace host
