#include <fcntl.h>
#include <io.h>

#include "process_setup.h"

namespace host {

namespace {
constexpr int kStandardDescriptors = 3;  // input, output, error
constexpr const char* kNullDevice = "NUL";
}  // namespace

bool prepareProcess() {
  bool outputClosed = false;
  for (int descriptor = 0; descriptor < kStandardDescriptors; ++descriptor) {
    if (::_get_osfhandle(descriptor) != -1) continue;
    if (descriptor == 1) outputClosed = true;
    const int opened = ::_open(kNullDevice, _O_RDWR | _O_BINARY);
    if (opened >= 0 && opened != descriptor) {
      ::_dup2(opened, descriptor);
      ::_close(opened);
    }
  }
  return outputClosed;
}

void useBinaryStandardOutput() { ::_setmode(::_fileno(stdout), _O_BINARY); }

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

// Windows says so only as the failure of a write: every failure is said.
bool outputReaderGone() { return false; }

}  // namespace host
