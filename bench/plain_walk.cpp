// The plain walk's time for d88extract's run: reads the image once, makes every run d88extract
// reads with the plain walk from each track's first record (plain_runs.h) and writes each file's
// delivered bytes into the current directory, as d88extract writes them; the time the reader's
// searches are held to, 1.5 times at most.
//   plain_walk IMAGE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "plain_runs.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plain_walk IMAGE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  support::ReferenceReader plain(bytes);
  int32_t files = 0;
  bool written = true;
  bench::plainRuns(
      plain,
      [&](const unsigned char* run, int32_t delivered) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05d", files++);
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int32_t contents = delivered - walk::FileHeader::kSize;
        if (fd < 0) {
          written = false;
          return;
        }
        if (contents > 0 &&
            ::write(fd, run + walk::FileHeader::kSize, static_cast<size_t>(contents)) != contents) {
          written = false;
        }
        ::close(fd);
      },
      [] { return true; });
  return written ? 0 : 1;
}
