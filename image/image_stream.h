// The reader's read-only stream of an image file: positioned explicitly before every read, and
// buffered in a fixed array so that a seek landing inside the bytes already held costs no system
// call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "file_identity.h"

namespace d88 {

class ImageStream {
 public:
  // The last byte offset an image file can have: offsets are signed 32-bit.
  static constexpr int64_t kLargestPosition = INT32_MAX;

  ImageStream() = default;
  ~ImageStream();
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Opens the file for reading untranslated bytes. Fails when the file cannot be opened or
  // cannot be positioned (a pipe, FIFO, socket, terminal or directory).
  bool open(const char* path);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Which file is open; unknown when none is.
  const FileIdentity& identity() const { return identity_; }
  // Whether a read of the file failed with an error, not at its end, since it was opened.
  bool readErrorSeen() const { return readErrorSeen_; }

  // Sets the position, counted from the start of the file. A position outside 0 to 2^31 - 1
  // cannot be a place in an image file: the seek fails, and reads yield nothing until the next
  // seek that succeeds.
  bool seek(int64_t position) {
    const bool valid = file_ != nullptr && position >= 0 && position <= kLargestPosition;
    position_ = valid ? position : kNowhere;
    return valid;
  }
  // The count bytes at a position where the buffer holds them all; none otherwise. Neither
  // moves the position nor touches the file: for walking small records cheaply.
  const unsigned char* heldAt(int64_t position, int32_t count) const {
    if (position < bufferStart_ || position + count > bufferEnd_) return nullptr;
    return buffer_ + (position - bufferStart_);
  }

  // Reads up to count bytes at the position into destination and moves past them. Returns the
  // number of bytes delivered: fewer than count at the end of the file or on a read error.
  int32_t read(unsigned char* destination, int32_t count) {
    const unsigned char* held = count > 0 ? heldAt(position_, count) : nullptr;
    if (held == nullptr) return readThroughFile(destination, count);
    std::memcpy(destination, held, static_cast<size_t>(count));
    position_ += count;
    return count;
  }

 private:
  static constexpr int64_t kNowhere = -1;  // the position after a failed seek
  // Large enough to hold a file's whole run of sectors, and the runs of its neighbours.
  static constexpr int32_t kBufferSize = 128 * 1024;
  static constexpr int64_t kReadBehind = kBufferSize / 2;

  int32_t readThroughFile(unsigned char* destination, int32_t count);
  bool fill();  // loads the buffer around the position; false when nothing there

  std::FILE* file_ = nullptr;
  FileIdentity identity_;
  bool readErrorSeen_ = false;
  int64_t position_ = kNowhere;
  // The buffer holds the file's bytes from bufferStart_ up to bufferEnd_; never a negative
  // offset, so that no position of kNowhere ever lies inside it.
  int64_t bufferStart_ = 0;
  int64_t bufferEnd_ = 0;
  // Where the file ended when a read last reached its end; until then, past every position.
  // Reads from there on deliver nothing without asking the file again.
  int64_t knownEnd_ = kLargestPosition + 1;
  unsigned char buffer_[kBufferSize] = {};
};

}  // namespace d88
