#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_file.h"
#include "host_name.h"

namespace tool {

namespace {
constexpr mode_t kHostFileMode = 0666;  // narrowed by the user's umask
}

std::FILE* createHostFile(const char* hostName) {
  if (!isHostFileName(hostName)) return nullptr;
  // A symbolic link under the name is never followed, and opening a FIFO never waits for a
  // reader.
  const int descriptor = ::open(
      hostName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kHostFileMode);
  if (descriptor < 0) return nullptr;
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    ::close(descriptor);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace tool
