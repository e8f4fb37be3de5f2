// Makes the benchmark's crafted images at full scale: 64 disks, each listing 64 files of 65,534
// bytes (4,096 files, 268 MB in all) over a region of records built against a reader that
// remembers its walks. tests/support/crafted_image.h describes each kind.
//   make_crafted_image KIND OUTPUT
#include <cstdio>
#include <cstring>

#include "crafted_image.h"

int main(int argc, char* argv[]) {
  for (const auto& [kind, name] : support::craftedKinds()) {
    if (argc == 3 && std::strcmp(name, argv[1]) == 0) {
      const support::Bytes image = support::craftedImage(kind, support::CraftedScale::full());
      return support::writeFile(argv[2], image) ? 0 : 1;
    }
  }
  std::fprintf(stderr, "usage: make_crafted_image KIND OUTPUT\n  KIND:");
  for (const auto& kind : support::craftedKinds()) std::fprintf(stderr, " %s", kind.name);
  std::fprintf(stderr, "\n");
  return 1;
}
