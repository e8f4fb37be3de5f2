#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interrupt_cleanup.h"
#include "output_folder.h"

namespace host {

namespace {

constexpr mode_t kFolderMode = 0777;  // narrowed by the user's umask
constexpr mode_t kFileMode = 0666;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
constexpr int kTemporaryNameAttempts = 100;
constexpr int32_t kPathCapacity = 4096;

platform::FileIdentity identityOf(const struct stat& status) {
  return platform::FileIdentity::of(status.st_dev, status.st_ino);
}

int lastError() { return errno != 0 ? errno : EIO; }

// Claims name for the file under its temporary name, failing with EEXIST where the name is
// taken: atomically where the system can, else by a hard link, which never replaces either.
int claimWithoutReplacing(int folder, const char* temporary, const char* name) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder, temporary, folder, name, RENAME_NOREPLACE) == 0) return 0;
  // Only a system or file system without the flag falls back to a link.
  if (errno != EINVAL && errno != ENOSYS) return lastError();
#endif
  if (::linkat(folder, temporary, folder, name, 0) != 0) return lastError();
  ::unlinkat(folder, temporary, 0);
  return 0;
}

}  // namespace

bool Folder::isOpen() const { return descriptor >= 0; }

int makeFolderPath(const char* path) {
  char partial[kPathCapacity];
  const size_t length = std::strlen(path);
  if (length == 0) return ENOENT;
  if (length >= sizeof partial) return ENAMETOOLONG;
  std::memcpy(partial, path, length + 1);
  // Each parent in turn, then the folder itself; one that exists already is passed.
  for (size_t i = 1; i <= length; ++i) {
    if (partial[i] != '/' && partial[i] != '\0') continue;
    const char kept = partial[i];
    partial[i] = '\0';
    if (::mkdir(partial, kFolderMode) != 0 && errno != EEXIST) return lastError();
    partial[i] = kept;
  }
  struct stat status;
  if (::stat(path, &status) != 0) return lastError();
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

int openFolder(const char* path, Folder& folder) {
  folder.descriptor = ::open(path, kFolderFlags);
  return folder.descriptor >= 0 ? 0 : lastError();
}

int openSubfolder(const Folder& parent, const char* name, Folder& folder) {
  if (::mkdirat(parent.descriptor, name, kFolderMode) != 0 && errno != EEXIST) {
    return lastError();
  }
  folder.descriptor = ::openat(parent.descriptor, name, kFolderFlags | O_NOFOLLOW);
  if (folder.descriptor >= 0) return 0;
  return errno == ELOOP || errno == ENOTDIR ? kNotAFolder : lastError();
}

void closeFolder(Folder& folder) {
  if (folder.descriptor >= 0) ::close(folder.descriptor);
  folder.descriptor = -1;
}

int createNewFile(const Folder& folder, NewFile& file) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::snprintf(file.temporaryName, sizeof file.temporaryName, ".d88-%ld-%u.part",
                  static_cast<long>(::getpid()), serial++);
    // Named for removal before it exists, so that no moment leaves it behind.
    removeOnInterrupt(folder.descriptor, file.temporaryName);
    file.descriptor = ::openat(folder.descriptor, file.temporaryName, kNewFileFlags, kFileMode);
    if (file.descriptor >= 0) break;
    forgetOnInterrupt();
    if (errno != EEXIST) return lastError();
  }
  if (file.descriptor < 0) return EEXIST;
  struct stat status;
  if (::fstat(file.descriptor, &status) == 0) file.identity = identityOf(status);
  return 0;
}

int writeNewFile(NewFile& file, const unsigned char* bytes, int32_t count) {
  auto left = static_cast<size_t>(count);
  while (left > 0) {
    const ssize_t written = ::write(file.descriptor, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? lastError() : EIO;
    bytes += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

void discardNewFile(const Folder& folder, NewFile& file) {
  if (file.descriptor >= 0) ::close(file.descriptor);
  file.descriptor = -1;
  ::unlinkat(folder.descriptor, file.temporaryName, 0);
  forgetOnInterrupt();
}

int claimNewFile(const Folder& folder, NewFile& file, const char* name, bool replace) {
  if (file.descriptor >= 0) {
    const int closed = ::close(file.descriptor);
    file.descriptor = -1;
    // A close can be the first to report that the bytes found no room.
    if (closed != 0) return lastError();
  }
  const int claimed =
      replace ? (::renameat(folder.descriptor, file.temporaryName, folder.descriptor, name) == 0
                     ? 0
                     : lastError())
              : claimWithoutReplacing(folder.descriptor, file.temporaryName, name);
  if (claimed == 0) forgetOnInterrupt();
  return claimed;
}

NameInFolder lookAt(const Folder& folder, const char* name) {
  NameInFolder seen;
  struct stat status;
  if (::fstatat(folder.descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    // Anything but a plain absence is taken as something standing there.
    seen.exists = errno != ENOENT;
    return seen;
  }
  seen.exists = true;
  seen.plainFile = S_ISREG(status.st_mode);
  seen.identity = identityOf(status);
  return seen;
}

NameInFolder lookAtHostName(const Folder& folder, const char* hostName) {
  return lookAt(folder, hostName);
}

bool folderWritable(const Folder& folder) {
  return ::faccessat(folder.descriptor, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace host
