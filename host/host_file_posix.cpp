#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host_file.h"
#include "host_name.h"

namespace host {

namespace {

constexpr mode_t kHostFileMode = 0666;  // narrowed by the user's umask
// Opened without truncating: a symbolic link is never followed, a FIFO never waits, a device
// never becomes the controlling terminal.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

HostFile refused(int descriptor, WriteOutcome reason) {
  if (descriptor >= 0) ::close(descriptor);
  HostFile none;
  none.refusal = reason;
  return none;
}

platform::FileIdentity identityOf(const struct stat& status) {
  return platform::FileIdentity::of(status.st_dev, status.st_ino);
}

}  // namespace

platform::FileIdentity regularFileOf(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return platform::FileIdentity();
  return identityOf(status);
}

platform::FileIdentity regularFileAt(const char* path) {
  struct stat status;
  if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return platform::FileIdentity();
  return identityOf(status);
}

HostFile openHostFile(const char* hostName, const GuardedFiles& guarded) {
  if (!isHostFileName(hostName)) return refused(-1, WriteOutcome::NameRefused);
  // Looked at before anything opens it: only an absent name or a plain file that none of the
  // guarded files is gets opened for writing.
  struct stat before;
  const bool existed = ::fstatat(AT_FDCWD, hostName, &before, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existed && errno != ENOENT) return refused(-1, WriteOutcome::CannotOpen);
  if (existed) {
    if (!S_ISREG(before.st_mode)) return refused(-1, WriteOutcome::NotAPlainFile);
    const WriteOutcome guard = guarded.refusalFor(identityOf(before));
    if (guard != WriteOutcome::Written) return refused(-1, guard);
  }

  const int descriptor = ::open(hostName, kOpenFlags, kHostFileMode);
  if (descriptor < 0) {
    // Something else took the name in between: a link (ELOOP), a directory (EISDIR) or a FIFO
    // without a reader (ENXIO).
    const bool occupied = errno == ELOOP || errno == EISDIR || errno == ENXIO;
    return refused(-1, occupied ? WriteOutcome::NotAPlainFile : WriteOutcome::CannotOpen);
  }
  // Checked again on what was opened: still a plain file, the one looked at, and none of the
  // guarded files. A file swapped in between is left as it is.
  struct stat opened;
  if (::fstat(descriptor, &opened) != 0) return refused(descriptor, WriteOutcome::CannotOpen);
  if (!S_ISREG(opened.st_mode)) return refused(descriptor, WriteOutcome::NotAPlainFile);
  if (existed && !identityOf(opened).sameFileAs(identityOf(before))) {
    return refused(descriptor, WriteOutcome::NotAPlainFile);
  }
  const WriteOutcome guard = guarded.refusalFor(identityOf(opened));
  if (guard != WriteOutcome::Written) return refused(descriptor, guard);
  // A file that is empty already, a new one above all, is not truncated: truncating makes some
  // file systems write the file out when it is closed, which costs more than the write itself.
  if (opened.st_size > 0 && ::ftruncate(descriptor, 0) != 0) {
    return refused(descriptor, WriteOutcome::CannotOpen);
  }

  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) return refused(descriptor, WriteOutcome::CannotOpen);
  std::setvbuf(file, nullptr, _IONBF, 0);
  HostFile host;
  host.file = file;
  return host;
}

}  // namespace host
