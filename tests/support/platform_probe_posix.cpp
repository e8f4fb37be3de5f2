#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_probe.h"

namespace d88test {

bool isLeadByteHere(unsigned char) { return false; }

std::string withoutCarriageReturn(std::string line) { return line; }

bool makeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

int openFifoReader(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

bool readsNothingAndClose(int descriptor) {
  char byte;
  const bool nothing = ::read(descriptor, &byte, 1) <= 0;
  ::close(descriptor);
  return nothing;
}

void changeMode(const std::filesystem::path& path, unsigned mode) {
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

int permissionsOf(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return -1;
  return static_cast<int>(status.st_mode & 0777);
}

}  // namespace d88test
