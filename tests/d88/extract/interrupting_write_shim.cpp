// Preloaded into d88 to end it by SIGTERM in the middle of a file: the first write into a file
// being extracted (one whose name ends in ".part") writes half its bytes, then the process
// sends itself SIGTERM. Linux only.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);

bool isPartFile(int descriptor) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  if (length < 5) return false;
  target[length] = '\0';
  return std::strcmp(target + length - 5, ".part") == 0;
}

}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
  static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  if (descriptor <= 2 || count < 2 || !isPartFile(descriptor)) return next(descriptor, bytes, count);
  const ssize_t written = next(descriptor, bytes, count / 2);
  ::kill(::getpid(), SIGTERM);
  return written;
}
