#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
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

bool outputReaderGone() {
  struct stat status;
  if (::fstat(STDOUT_FILENO, &status) != 0) return false;
  if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return false;
  // The writing end of a pipe without a reader polls as in error.
  pollfd output{STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace host
