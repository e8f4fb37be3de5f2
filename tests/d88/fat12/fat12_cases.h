// The floppy geometries the FAT12 tests make disks of with mtools, and the files of the tests'
// tree on each.
#pragma once

#include <string>
#include <vector>

#include "raw_disk.h"

namespace fat12cases {

struct Geometry {
  const char* what;
  const char* key;                  // a file name for it
  std::vector<std::string> format;  // mformat's options
  support::RawGeometry raw;
  int32_t clusterBytes;
};

// The geometries MS-DOS formats, as mformat makes them.
inline const std::vector<Geometry>& geometries() {
  static const std::vector<Geometry> kGeometries = {
      {"PC-98 2HD",
       "pc98-2hd",
       {"-t", "77", "-h", "2", "-s", "8", "-S", "3", "-c", "1", "-r", "6", "-m", "0xfe"},
       {1024, 8, 2, 77},
       1024},
      {"1.44 MB", "1440k", {"-f", "1440"}, {512, 18, 2, 80}, 512},
      {"720 KB", "720k", {"-f", "720"}, {512, 9, 2, 80}, 1024},
      {"640 KB", "640k", {"-t", "80", "-h", "2", "-s", "8"}, {512, 8, 2, 80}, 1024},
      {"360 KB", "360k", {"-f", "360"}, {512, 9, 2, 40}, 1024},
      {"180 KB, single-sided", "180k", {"-f", "180"}, {512, 9, 1, 40}, 512},
  };
  return kGeometries;
}

inline const std::vector<std::string> kTreeFiles = {
    "hello.txt", "UPPER.TXT", "Long File Name.text",         "empty", "ONE.BIN",
    "after.bin", "frag.bin",  "d1/Second Folder/d3/deep.bin"};

}  // namespace fat12cases
