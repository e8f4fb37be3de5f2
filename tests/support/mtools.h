// mtools, the independent FAT12 reader and writer the tests hold the programs to: run in a
// folder of the test's own, on raw images, in UTC, reading 8.3 names in code page 932 where
// asked; the tree of files the tests make with it, and the files it copies out of a raw image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "files_under.h"

namespace support {

// Whether mtools can be run here: on POSIX systems, where it is installed.
bool mtoolsAvailable();

using Fat12Files = FilesByPath;

class Mtools {
 public:
  explicit Mtools(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Runs an mtools command (mformat, mcopy, mmd, ...) in the folder; false where it fails.
  bool run(const std::string& command, std::vector<std::string> arguments) const;
  // From now on 8.3 names are read in code page 932.
  void readCodePage932();

  // A raw image of the format (mformat's options) holding the tests' tree: a name in lower case,
  // one in upper case, a long one, an empty file, a file of exactly one cluster, a file
  // fragmented around a deleted one, three folders deep.
  Bytes tree(const std::vector<std::string>& format, int32_t clusterBytes) const;

  // What mcopy -s -m copies out of the raw image: every file by its path with its bytes, and its
  // modification time in seconds since 1970 where times is given.
  Fat12Files copyOut(const Bytes& raw, std::map<std::string, int64_t>* times = nullptr) const;

  void put(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path directory_;
  bool codePage932_ = false;
};

}  // namespace support
