// Makes the large benchmark image: 64 disks, each with 64 files of 65,534 bytes.
//   make_bench_image OUTPUT
// A disk holds far less than 64 such files apart, so the files of a disk overlap: file j starts
// at cluster 4j, two tracks after file j - 1, and is written after it, so that every header stays
// whole and every file is read in full.
#include <cstdio>
#include <string>
#include <vector>

#include "file_system_builder.h"

namespace {

constexpr int kDisks = 64;
constexpr int kFilesPerDisk = 64;
constexpr size_t kFileSize = 65534;

support::Bytes benchImage() {
  std::vector<support::Bytes> disks;
  for (int d = 0; d < kDisks; ++d) {
    support::FileSystemDisk disk;
    for (int j = 0; j < kFilesPerDisk; ++j) {
      char name[16];
      std::snprintf(name, sizeof name, "D%02dF%02d", d, j);
      disk.file({name, static_cast<uint8_t>(4 * j),
                 support::pattern(kFileSize, static_cast<uint8_t>(d + j)), 0x8000});
    }
    disks.push_back(disk.build());
  }
  return support::concat(disks);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_image OUTPUT\n");
    return 1;
  }
  return support::writeFile(argv[1], benchImage()) ? 0 : 1;
}
