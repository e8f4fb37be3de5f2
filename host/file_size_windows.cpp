/*
 * Reads the size through _stat64, whose 64-bit st_size holds sizes past 2 GiB.
 */
#include <sys/stat.h>

#include "file_size.h"

namespace host {

int64_t regularFileSize(const char* path) {
  struct _stat64 status;
  if (::_stat64(path, &status) != 0 || (status.st_mode & _S_IFREG) == 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

}  // namespace host
