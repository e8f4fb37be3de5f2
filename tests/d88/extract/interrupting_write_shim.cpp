// Preloaded into d88 to end it by a signal in the middle of a file: the first write into a file
// being extracted (one whose name ends in ".part", or one with no name, which the system shows
// as "/folder/#N (deleted)") writes half its bytes, then the process sends itself SIGTERM, or
// the signal D88_SHIM_SIGNAL numbers. Linux only.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
  if (std::strcmp(target + length - 5, ".part") == 0) return true;
  constexpr const char kUnnamed[] = " (deleted)";
  constexpr size_t kUnnamedLength = sizeof kUnnamed - 1;
  return static_cast<size_t>(length) > kUnnamedLength &&
         std::strcmp(target + length - kUnnamedLength, kUnnamed) == 0 &&
         std::strstr(target, "/#") != nullptr;
}

}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
  static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  if (descriptor <= 2 || count < 2 || !isPartFile(descriptor)) return next(descriptor, bytes, count);
  const ssize_t written = next(descriptor, bytes, count / 2);
  const char* number = std::getenv("D88_SHIM_SIGNAL");
  ::kill(::getpid(), number != nullptr ? std::atoi(number) : SIGTERM);
  return written;
}
