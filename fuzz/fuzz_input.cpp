/*
 * Turns each input into one image file, overwritten on every call, in a scratch directory made on
 * first use and removed by an exit handler.
 */
#include "fuzz_input.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzz {

const std::string& scratchRoot() {
  // Never destroyed, so that the removal at exit still finds it.
  static const std::string* const root = [] {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/d88fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) fail("cannot make a scratch directory");
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(scratchRoot(), error);
    });
    return new std::string(pattern);
  }();
  return *root;
}

const std::string& writeImage(const uint8_t* data, size_t size) {
  static const std::string path = scratchRoot() + "/image.d88";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("cannot write the image file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("cannot write the image file");
  // Buffered bytes may be written only here, so a full disk can first show now.
  if (std::fclose(file) != 0) fail("cannot write the image file");
  return path;
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort skips the atexit handlers, so the scratch directory stays behind.
  std::abort();
}

}  // namespace fuzz
