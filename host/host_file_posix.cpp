#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host_file.h"
#include "host_name.h"

namespace tool {

namespace {

constexpr mode_t kHostFileMode = 0666;  // narrowed by the user's umask

HostFile refused(int descriptor, WriteOutcome reason) {
  if (descriptor >= 0) ::close(descriptor);
  HostFile none;
  none.refusal = reason;
  return none;
}

}  // namespace

HostFile openHostFile(const char* hostName, const d88::FileIdentity& imageFile) {
  if (!isHostFileName(hostName)) return refused(-1, WriteOutcome::NameRefused);
  // Opened without truncating: a symbolic link under the name is never followed, and opening a
  // FIFO never waits for a reader.
  const int descriptor =
      ::open(hostName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kHostFileMode);
  if (descriptor < 0) {
    // A link (ELOOP), a directory (EISDIR) or a FIFO without a reader (ENXIO) stands there.
    const bool occupied = errno == ELOOP || errno == EISDIR || errno == ENXIO;
    return refused(-1, occupied ? WriteOutcome::NotAPlainFile : WriteOutcome::CannotOpen);
  }
  struct stat status;
  if (::fstat(descriptor, &status) != 0) return refused(descriptor, WriteOutcome::CannotOpen);
  if (!S_ISREG(status.st_mode)) return refused(descriptor, WriteOutcome::NotAPlainFile);
  if (d88::FileIdentity::of(status.st_dev, status.st_ino).sameFileAs(imageFile))
    return refused(descriptor, WriteOutcome::TheImage);
  // A file that is empty already, a new one above all, is not truncated: truncating makes some
  // file systems write the file out when it is closed, which costs more than the write itself.
  if (status.st_size > 0 && ::ftruncate(descriptor, 0) != 0) {
    return refused(descriptor, WriteOutcome::CannotOpen);
  }

  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) return refused(descriptor, WriteOutcome::CannotOpen);
  std::setvbuf(file, nullptr, _IONBF, 0);
  HostFile opened;
  opened.file = file;
  return opened;
}

}  // namespace tool
