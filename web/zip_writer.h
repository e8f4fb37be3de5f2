// A zip archive of stored files and folders, written front to back into a sink: each file's local
// header and bytes as it comes, then the central directory and the archive's comment. Names are
// UTF-8 and flagged so; every file gets one fixed time, so that the same image always makes the
// same archive.
#pragma once

#include <cstdint>

namespace web {

class ZipWriter {
 public:
  // Where the archive's bytes go, in order.
  using Sink = void (*)(const unsigned char* bytes, int32_t count, void* context);

  // As many files and folders as a zip without its 64-bit records counts, and room for their
  // names.
  static constexpr int32_t kMostFiles = 0xFFFF;
  static constexpr int32_t kNameCapacity = 1 << 24;

  // Starts a new archive into sink.
  void start(Sink sink, void* context) {
    sink_ = sink;
    context_ = context;
    count_ = 0;
    namesUsed_ = 0;
    written_ = 0;
  }

  // Adds a file under name; false where the archive has no room for it (more files than an image
  // holds, or past the 4 GiB a zip without its 64-bit records can address).
  bool add(const char* name, const unsigned char* bytes, int32_t size);
  // Adds a folder, its name ending in "/"; false where the archive has no room for it.
  bool addFolder(const char* name);
  // Writes the central directory and the comment (UTF-8, at most 65,535 bytes, else cut); the
  // archive is whole after it.
  void finish(const char* comment = "");

 private:
  // Every member starts at 0, so that the writer in static storage takes no room in the program.
  struct Entry {
    int32_t nameAt = 0;  // in names_
    uint16_t nameLength = 0;
    bool folder = false;
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t offset = 0;  // of its local header
  };
  bool addEntry(const char* name, bool folder, const unsigned char* bytes, int32_t size);
  void put(const unsigned char* bytes, int32_t count);
  const unsigned char* nameOf(const Entry& entry) const {
    return reinterpret_cast<const unsigned char*>(names_ + entry.nameAt);
  }

  Sink sink_ = nullptr;
  void* context_ = nullptr;
  Entry entries_[kMostFiles];
  char names_[kNameCapacity] = {};
  int32_t namesUsed_ = 0;
  int32_t count_ = 0;
  uint64_t written_ = 0;
};

// The CRC-32 of bytes (the polynomial of zip, 0xEDB88320 reflected), continued from crc.
uint32_t crc32(const unsigned char* bytes, int32_t count, uint32_t crc = 0);

}  // namespace web
