// The reader's read-only stream of an image file: positioned explicitly before every read, and
// buffered in a fixed array so that a seek landing inside the bytes already held costs no system
// call.
#pragma once

#include <cstdint>
#include <cstdio>

namespace d88 {

class ImageStream {
 public:
  ImageStream() = default;
  ~ImageStream();
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Opens the file for reading untranslated bytes. Fails when the file cannot be opened or its
  // first bytes cannot be read for another reason than its end (a directory, for one).
  bool open(const char* path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Sets the position, counted from the start of the file. A position outside 0 to 2^31 - 1
  // cannot be a place in an image file: the seek fails, and reads yield nothing until the next
  // seek that succeeds.
  bool seek(int64_t position);
  // Moves the position forward by count bytes.
  bool skip(int64_t count);

  // Reads up to count bytes at the position into destination and moves past them. Returns the
  // number of bytes delivered: fewer than count at the end of the file or on a read error.
  int32_t read(unsigned char* destination, int32_t count);

 private:
  static constexpr int32_t kBufferSize = 64 * 1024;

  bool fill();  // loads the buffer from the position on

  std::FILE* file_ = nullptr;
  int64_t position_ = 0;
  bool positionValid_ = false;
  int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  int32_t bufferFill_ = 0;   // bytes of buffer_ that hold the file
  unsigned char buffer_[kBufferSize] = {};
};

}  // namespace d88
