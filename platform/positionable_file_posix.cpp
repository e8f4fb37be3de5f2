#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "positionable_file.h"

namespace platform {

namespace {

// A device counts when it can be positioned (a disk, /dev/zero); a terminal cannot.
bool canPosition(const struct stat& status, int descriptor) {
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return true;
  return S_ISCHR(status.st_mode) && ::lseek(descriptor, 0, SEEK_CUR) != -1;
}

}  // namespace

std::FILE* openPositionableFile(const char* path, FileIdentity& identity, int64_t& regularSize) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status;
  if (::fstat(descriptor, &status) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  if (!canPosition(status, descriptor)) {
    // Tell the caller why: a directory, or a file that cannot be positioned.
    ::close(descriptor);
    errno = S_ISDIR(status.st_mode) ? EISDIR : ESPIPE;
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    ::close(descriptor);
    return nullptr;
  }
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    ::close(descriptor);
    return nullptr;
  }
  identity = FileIdentity::of(status.st_dev, status.st_ino);
  regularSize = S_ISREG(status.st_mode) ? static_cast<int64_t>(status.st_size) : -1;
  return file;
}

size_t readAt(std::FILE* file, int64_t position, unsigned char* buffer, size_t size,
              bool& failed) {
  const int descriptor = ::fileno(file);
  size_t got = 0;
  while (got < size) {
    const ssize_t read = ::pread(descriptor, buffer + got, size - got,
                                 static_cast<off_t>(position + static_cast<int64_t>(got)));
    if (read > 0) {
      got += static_cast<size_t>(read);
    } else if (read == 0) {
      break;
    } else if (errno != EINTR) {
      failed = true;
      break;
    }
  }
  return got;
}

}  // namespace platform
