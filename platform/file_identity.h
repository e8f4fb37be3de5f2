// Which file an open stream reads, as the system tells files apart: device and file serial
// number on POSIX systems, volume serial number and file index on Windows. Two names, links or
// streams of one file have the same identity.
#pragma once

#include <cstdint>

namespace platform {

struct FileIdentity {
  uint64_t volume = 0;
  uint64_t file = 0;
  bool known = false;

  static FileIdentity of(uint64_t volume, uint64_t file) { return {volume, file, true}; }

  bool sameFileAs(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && file == other.file;
  }
};

}  // namespace platform
