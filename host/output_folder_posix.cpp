#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "interrupt_cleanup.h"
#include "output_folder.h"

namespace host {

namespace {

constexpr mode_t kFolderMode = 0777;  // narrowed by the user's umask
constexpr mode_t kFileMode = 0666;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// The folders a path passes through are only searched, which needs no right to read them.
#ifdef O_PATH
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kPassFlags = kFolderFlags;
#endif
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
constexpr int kTemporaryNameAttempts = 100;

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
#ifdef __EMSCRIPTEN__
  // The web page's memory file system has no links, and nothing but this run ever touches it:
  // a name looked at and found free stays free until it is taken.
  struct stat taken;
  if (::fstatat(folder, name, &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return lastError();
  return ::renameat(folder, temporary, folder, name) == 0 ? 0 : lastError();
#else
  if (::linkat(folder, temporary, folder, name, 0) != 0) return lastError();
  ::unlinkat(folder, temporary, 0);
  return 0;
#endif
}

// Whether some component of path is longer than the system takes: checked before any folder of
// it is made, so that a path refused leaves nothing behind.
bool someComponentTooLong(const char* path) {
  size_t length = 0;
  for (const char* p = path;; ++p) {
    if (*p != '/' && *p != '\0') {
      ++length;
      continue;
    }
    if (length > NAME_MAX) return true;
    length = 0;
    if (*p == '\0') return false;
  }
}

// Opens the folder at path one component at a time, each through the descriptor of the one
// before, so that no path is too long to be taken whole; with create, makes every component
// that is not there yet. Links among the components are followed, as a path is. Returns 0 with
// the folder's descriptor, or the system's error number.
int openFolderPath(const char* path, bool create, int& descriptor) {
  if (*path == '\0') return ENOENT;
  if (someComponentTooLong(path)) return ENAMETOOLONG;
  int at = AT_FDCWD;
  if (*path == '/') {
    at = ::open("/", kPassFlags);
    if (at < 0) return lastError();
  }
  const auto release = [](int folder) {
    if (folder != AT_FDCWD) ::close(folder);
  };
  char component[NAME_MAX + 1];
  const char* p = path;
  while (*p == '/') ++p;
  if (*p == '\0') {
    // The root itself.
    release(at);
    descriptor = ::open("/", kFolderFlags);
    return descriptor >= 0 ? 0 : lastError();
  }
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    const auto length = static_cast<size_t>(end - p);
    while (*end == '/') ++end;
    if (length > NAME_MAX) {
      release(at);
      return ENAMETOOLONG;
    }
    std::memcpy(component, p, length);
    component[length] = '\0';
    if (create && ::mkdirat(at, component, kFolderMode) != 0 && errno != EEXIST) {
      const int error = lastError();
      release(at);
      return error;
    }
    const int next = ::openat(at, component, *end == '\0' ? kFolderFlags : kPassFlags);
    const int error = next < 0 ? lastError() : 0;
    release(at);
    if (next < 0) return error;
    at = next;
    p = end;
  }
  descriptor = at;
  return 0;
}

}  // namespace

bool Folder::isOpen() const { return descriptor >= 0; }

int makeFolderPath(const char* path) {
  int descriptor = -1;
  const int error = openFolderPath(path, true, descriptor);
  if (error == 0) ::close(descriptor);
  return error;
}

int openFolder(const char* path, Folder& folder) {
  folder.descriptor = -1;
  return openFolderPath(path, false, folder.descriptor);
}

int openSubfolder(const Folder& parent, const char* name, Folder& folder, bool makeMissing) {
  if (makeMissing && ::mkdirat(parent.descriptor, name, kFolderMode) != 0 && errno != EEXIST) {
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

namespace {

// A new file with no name at all, where the system and the file system make one: nothing of it
// is left behind, whatever ends the process (SIGKILL too). -1 where none can be made here.
int createUnnamedFile(const Folder& folder) {
#ifdef O_TMPFILE
  return ::openat(folder.descriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
#else
  (void)folder;
  return -1;
#endif
}

// Gives an unnamed file a name in folder, never replacing a file under it (EEXIST).
int linkUnnamedFile(const Folder& folder, int descriptor, const char* name) {
#if defined(AT_EMPTY_PATH)
  if (::linkat(descriptor, "", folder.descriptor, name, AT_EMPTY_PATH) == 0) return 0;
  // Linking by the descriptor itself takes a privilege; its name in /proc does not.
  if (errno != ENOENT && errno != EPERM) return lastError();
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", descriptor);
  if (::linkat(AT_FDCWD, self, folder.descriptor, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return lastError();
#else
  (void)folder;
  (void)descriptor;
  (void)name;
  return ENOSYS;
#endif
}

unsigned temporarySerial = 0;  // of the temporary names this process tried

// Gives make a name for a new file of this process in folder, until one is not yet taken; each
// armed for removal on a signal before it exists, so that no moment leaves it behind. Returns
// 0, or the error.
template <typename Make>
int underTemporaryName(const Folder& folder, char (&temporaryName)[kTemporaryNameCapacity],
                       Make make) {
  int error = EEXIST;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::snprintf(temporaryName, sizeof temporaryName, ".d88-%ld-%u.part",
                  static_cast<long>(::getpid()), temporarySerial++);
    removeOnInterrupt(folder.descriptor, temporaryName);
    error = make(temporaryName);
    if (error == 0) return 0;
    forgetOnInterrupt();
    if (error != EEXIST) return error;
  }
  // Every name tried was taken: no name of the caller's is to blame.
  return kNoTemporaryName;
}

}  // namespace

int createNewFile(const Folder& folder, NewFile& file) {
  file.temporaryName[0] = '\0';
  file.descriptor = createUnnamedFile(folder);
  if (file.descriptor < 0) {
    const int error = underTemporaryName(folder, file.temporaryName, [&](const char* name) {
      file.descriptor = ::openat(folder.descriptor, name, kNewFileFlags, kFileMode);
      return file.descriptor >= 0 ? 0 : lastError();
    });
    if (error != 0) return error;
  }
  struct stat status;
  if (::fstat(file.descriptor, &status) == 0) file.identity = identityOf(status);
  return 0;
}

namespace {

// Claims name for an unnamed file: linked under it where it may not replace a file, else linked
// under a temporary name and renamed over the file at once. Closes the file once it has a name.
int claimUnnamedFile(const Folder& folder, NewFile& file, const char* name, bool replace) {
  if (!replace) {
    const int linked = linkUnnamedFile(folder, file.descriptor, name);
    if (linked != 0) return linked;
  } else {
    const int linked = underTemporaryName(folder, file.temporaryName, [&](const char* temporary) {
      return linkUnnamedFile(folder, file.descriptor, temporary);
    });
    if (linked != 0) {
      file.temporaryName[0] = '\0';
      return linked;
    }
    if (::renameat(folder.descriptor, file.temporaryName, folder.descriptor, name) != 0) {
      const int error = lastError();
      ::unlinkat(folder.descriptor, file.temporaryName, 0);
      forgetOnInterrupt();
      file.temporaryName[0] = '\0';
      return error;
    }
    forgetOnInterrupt();
    file.temporaryName[0] = '\0';  // renamed: the name is the file's own now
  }
  const int closed = ::close(file.descriptor);
  file.descriptor = -1;
  if (closed == 0) return 0;
  // A close can be the first to report that the bytes found no room: the name goes again.
  const int error = lastError();
  ::unlinkat(folder.descriptor, name, 0);
  return error;
}

}  // namespace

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

int setNewFileTime(NewFile& file, const LocalTime& time) {
  std::tm local = {};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;  // as the local rules have it on that day
  errno = 0;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1) && errno != 0) return lastError();
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return ::futimens(file.descriptor, times) == 0 ? 0 : lastError();
}

void discardNewFile(const Folder& folder, NewFile& file) {
  if (file.descriptor >= 0) ::close(file.descriptor);
  file.descriptor = -1;
  if (file.temporaryName[0] == '\0') return;  // it never had a name
  ::unlinkat(folder.descriptor, file.temporaryName, 0);
  forgetOnInterrupt();
}

int claimNewFile(const Folder& folder, NewFile& file, const char* name, bool replace) {
  if (file.temporaryName[0] == '\0') return claimUnnamedFile(folder, file, name, replace);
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
  seen.writable = seen.plainFile && ::faccessat(folder.descriptor, name, W_OK, AT_EACCESS) == 0;
  return seen;
}

NameInFolder lookAtHostName(const Folder& folder, const char* hostName) {
  return lookAt(folder, hostName);
}

bool folderWritable(const Folder& folder) {
  return ::faccessat(folder.descriptor, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace host
