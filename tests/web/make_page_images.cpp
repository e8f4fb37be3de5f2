// Writes the images the page's browser test opens into a folder: page-test.d88, many-files.d88,
// fat12.d88 and not-an-image.d88.
//   make_page_images FOLDER
#include <cstdio>
#include <string>

#include "page_images.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_page_images FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  const bool written = support::writeFile(folder + "/page-test.d88", support::pageTestImage()) &&
                       support::writeFile(folder + "/many-files.d88", support::manyFilesImage()) &&
                       support::writeFile(folder + "/fat12.d88", support::fat12PageImage()) &&
                       support::writeFile(folder + "/not-an-image.d88", support::notAnImage());
  return written ? 0 : 1;
}
