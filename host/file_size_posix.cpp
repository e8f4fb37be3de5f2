/*
 * Reads the size through stat, which follows a link to its target.
 */
#include <sys/stat.h>

#include "file_size.h"

namespace host {

int64_t regularFileSize(const char* path) {
  struct stat status;
  if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

}  // namespace host
