// Makes, with mtools, what the tests of the Windows programs read FAT12 disks against, where no
// mtools runs: for each geometry, KEY.d88 (a D88 image of the tests' tree), KEY.img (its raw
// image), KEY.nobpb.d88 (the same without a parameter block), the folder KEY/ of the files mcopy
// copies out and KEY.times (each file's path, a tab and its modification time in seconds).
//   make_fat12_fixtures FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "fat12_cases.h"
#include "mtools.h"
#include "raw_disk.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fat12_fixtures FOLDER\n");
    return 1;
  }
  if (!support::mtoolsAvailable()) {
    std::fprintf(stderr, "make_fat12_fixtures: mtools is not installed\n");
    return 1;
  }
  const fs::path folder = argv[1];
  fs::remove_all(folder);
  fs::create_directories(folder);
  support::ScratchDirectory scratch;
  const support::Mtools mtools(scratch.path());
  for (const fat12cases::Geometry& geometry : fat12cases::geometries()) {
    const support::Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
    std::map<std::string, int64_t> times;
    const support::Fat12Files files = mtools.copyOut(raw, &times);
    if (files.size() != fat12cases::kTreeFiles.size()) {
      std::fprintf(stderr, "make_fat12_fixtures: mtools made no tree for %s\n", geometry.what);
      return 1;
    }
    const std::string key = geometry.key;
    support::Bytes blank = raw;
    std::fill(blank.begin() + 11, blank.begin() + 62, 0);
    bool written = support::writeFile((folder / (key + ".img")).string(), raw) &&
                   support::writeFile((folder / (key + ".d88")).string(),
                                      support::diskOfRawImage(raw, geometry.raw)) &&
                   support::writeFile((folder / (key + ".nobpb.d88")).string(),
                                      support::diskOfRawImage(blank, geometry.raw));
    std::ofstream timesFile(folder / (key + ".times"), std::ios::binary);
    for (const auto& [name, bytes] : files) {
      const fs::path path = folder / key / fs::u8path(name);
      fs::create_directories(path.parent_path());
      written = written && support::writeFile(path.string(), bytes);
      timesFile << name << '\t' << times.at(name) << '\n';
    }
    if (!written || !timesFile) {
      std::fprintf(stderr, "make_fat12_fixtures: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
