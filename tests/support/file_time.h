// The modification time of a file as seconds since 1970 in UTC, as the host's file system keeps
// it; -1 where it cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <sys/stat.h>
#endif

namespace support {

inline int64_t modificationSeconds(const std::filesystem::path& path) {
#ifdef _WIN32
  struct _stat64 status;
  if (::_wstat64(path.wstring().c_str(), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_mtime);
#else
  struct stat status;
  if (::stat(path.string().c_str(), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_mtime);
#endif
}

}  // namespace support
