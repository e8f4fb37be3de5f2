#include <sys/stat.h>

#include "file_size.h"
#include "program_arguments.h"

namespace host {

namespace {
constexpr int kWidePathCapacity = 32768;
}  // namespace

int64_t regularFileSize(const char* path) {
  // A path from the command line, in the code page of the program's arguments.
  wchar_t wide[kWidePathCapacity];
  if (!platform::argumentTextAsWide(path, wide, kWidePathCapacity)) return -1;
  struct _stat64 status;
  if (::_wstat64(wide, &status) != 0 || (status.st_mode & _S_IFREG) == 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

}  // namespace host
