// A zip archive of stored files, written front to back into a sink: each file's local header and
// bytes as it comes, then the central directory. Names are UTF-8 and flagged so; every file gets
// one fixed time, so that the same image always makes the same archive.
#pragma once

#include <cstdint>

#include "new_folder_paths.h"
#include "taken_names.h"

namespace web {

class ZipWriter {
 public:
  // Where the archive's bytes go, in order.
  using Sink = void (*)(const unsigned char* bytes, int32_t count, void* context);

  // As many files as d88 extract writes of one image.
  static constexpr int32_t kMostFiles = d88::TakenNames::kCapacity;

  // Starts a new archive into sink.
  void start(Sink sink, void* context) {
    sink_ = sink;
    context_ = context;
    count_ = 0;
    written_ = 0;
  }

  // Adds a file under name; false where the archive has no room for it (more files than an image
  // holds, or past the 4 GiB a zip without its 64-bit records can address).
  bool add(const char* name, const unsigned char* bytes, int32_t size);
  // Writes the central directory; the archive is whole after it.
  void finish();

 private:
  struct Entry {
    char name[d88::kListedPathCapacity] = {};
    uint16_t nameLength = 0;
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t offset = 0;  // of its local header
  };
  void put(const unsigned char* bytes, int32_t count);

  Sink sink_ = nullptr;
  void* context_ = nullptr;
  Entry entries_[kMostFiles];
  int32_t count_ = 0;
  uint64_t written_ = 0;
};

// The CRC-32 of bytes (the polynomial of zip, 0xEDB88320 reflected), continued from crc.
uint32_t crc32(const unsigned char* bytes, int32_t count, uint32_t crc = 0);

}  // namespace web
