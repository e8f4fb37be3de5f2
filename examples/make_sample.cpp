// Makes the bundled sample image, examples/sample.d88: two disks with a handful of files.
//   make_sample OUTPUT
#include <cstdio>
#include <string>

#include "file_system_builder.h"

namespace {

using support::Bytes;
using support::FileSystemDisk;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes numberedLines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%04d THIS FILE RUNS PAST ITS FIRST CLUSTER\r\n", i);
    s += line;
  }
  return text(s);
}

Bytes sampleImage() {
  FileSystemDisk first;
  first.diskName("SAMPLE DISK 1");
  first.file({"README", 0, text("THIS IS THE FIRST DISK OF THE SAMPLE IMAGE.\r\n"), 0x0000});
  first.file({"BYTES", 2, {0x00, 0x0A, 0x0D, 0x1A}, 0xC000});
  // A stored size of 0xFFFF stands for 256 bytes.
  first.file({"SHORT", 4, support::pattern(256, 0), 0x8000, 0xFFFF});

  FileSystemDisk second;
  second.diskName("SAMPLE DISK 2");
  // Cluster 1 starts at sector 9; the file goes on into the next track.
  second.file({"LONG", 1, numberedLines(64), 0x9000});
  // The names are Shift_JIS for "data" and "software"; the second byte of the first character of
  // "software" is 0x5C, a backslash only where it stands alone.
  second.file({"\x83\x66\x81\x5B\x83\x5E", 6, text("A NAME IN SHIFT_JIS.\r\n"), 0x0000});
  second.file({"\x83\x5C\x83\x74\x83\x67", 8, text("ITS FIRST CHARACTER ENDS IN 0x5C.\r\n"), 0xE000});

  return support::concat({first.build(), second.build()});
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT\n");
    return 1;
  }
  return support::writeFile(argv[1], sampleImage()) ? 0 : 1;
}
