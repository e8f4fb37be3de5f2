// The I/O floor of an extraction: reads an image once, then writes as many files of the same
// sizes as the extraction wrote, from memory, into the current directory.
//   io_floor IMAGE SIZES-FILE     (SIZES-FILE: one size in bytes per line)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: io_floor IMAGE SIZES-FILE\n");
    return 1;
  }
  const int image = ::open(argv[1], O_RDONLY);
  struct stat status;
  if (image < 0 || ::fstat(image, &status) != 0) return 1;
  std::vector<char> bytes(static_cast<size_t>(status.st_size));
  size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = ::read(image, bytes.data() + have, bytes.size() - have);
    if (got <= 0) return 1;
    have += static_cast<size_t>(got);
  }
  ::close(image);

  std::ifstream sizesFile(argv[2]);
  std::vector<size_t> sizes;
  for (size_t size; sizesFile >> size;) sizes.push_back(size);

  for (size_t i = 0; i < sizes.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05zu", i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return 1;
    const size_t from = bytes.size() > sizes[i] ? (i * 4099) % (bytes.size() - sizes[i]) : 0;
    const size_t size = std::min(sizes[i], bytes.size() - from);
    if (::write(fd, bytes.data() + from, size) != static_cast<ssize_t>(size)) return 1;
    ::close(fd);
  }
  return 0;
}
