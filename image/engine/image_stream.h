// The reader's read-only stream of an image file: positioned explicitly before every read, and
// buffered in a few windows of fixed storage, each holding a stretch of the file, so that reads
// in a few places of the file, near one another or far apart, cost no system call once held.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "file_identity.h"

namespace image::engine {

class ImageStream {
 public:
  // The last byte offset an image file can have: offsets are signed 32-bit.
  static constexpr int64_t kLargestPosition = INT32_MAX;
  static constexpr int32_t kWindows = 16;
  static constexpr int32_t kWindowSize = 32 * 1024;
  // The least a window is filled with, and the size its fills are aligned to.
  static constexpr int32_t kLeastFill = 4 * 1024;
  // The smallest windows tests may ask for: a sector header still fits in one.
  static constexpr int32_t kLeastWindowSize = 64;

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
  const platform::FileIdentity& identity() const { return identity_; }
  // The size of the open file where it is a regular file, as it was when opened; -1 for a
  // device, or when none is open.
  int64_t regularSize() const { return regularSize_; }
  // Whether a read of the file failed with an error, not at its end, since it was opened.
  bool readErrorSeen() const { return readErrorSeen_; }
  // Bytes read from files since the stream was made, and the reads that took them.
  int64_t bytesRead() const { return bytesRead_; }
  int64_t fills() const { return fills_; }
  // Makes the windows hold at most `bytes` each (clamped to kLeastWindowSize..kWindowSize) and
  // forgets what they held. Tests shrink them so that small images span many windows.
  void limitWindows(int32_t bytes);

  // Sets the position, counted from the start of the file. A position outside 0 to 2^31 - 1
  // cannot be a place in an image file: the seek fails, and reads yield nothing until the next
  // seek that succeeds.
  bool seek(int64_t position) {
    const bool valid = file_ != nullptr && position >= 0 && position <= kLargestPosition;
    position_ = valid ? position : kNowhere;
    return valid;
  }

  // The count bytes at position (count at most kLeastWindowSize), held in a window and read into
  // one when none holds them; none when the file does not hold them all. Does not move the
  // position: for decoding small records in place. Valid until the next call of the stream.
  const unsigned char* view(int64_t position, int32_t count) {
    const Window& last = windows_[recent_];
    if (position >= last.start && position + count <= last.end)
      return use(recent_, position, count);
    if (const unsigned char* held = heldAt(position, count)) return held;
    return fill(position, count) ? heldAt(position, count) : nullptr;
  }

  // Reads up to count bytes at the position into destination and moves past them. Returns the
  // number of bytes delivered: fewer than count at the end of the file or on a read error.
  // `ahead` is how many bytes from the position on the caller expects to read next, as a run of
  // sectors on one track does: a fill this read needs starts at the position and takes in up to
  // that many (at most a window), so that the stretch comes in one read.
  int32_t read(unsigned char* destination, int32_t count, int32_t ahead = 0) {
    const Window& last = windows_[recent_];
    if (count <= 0 || position_ < last.start || position_ + count > last.end) {
      return readThroughWindows(destination, count, ahead);
    }
    std::memcpy(destination, use(recent_, position_, count), static_cast<size_t>(count));
    position_ += count;
    return count;
  }

 private:
  static constexpr int64_t kNowhere = -1;  // the position after a failed seek

  // The stretch of the file a window holds: bytes start to end, when it was last used, and how
  // far into it the bytes delivered since it was filled reach.
  struct Window {
    int64_t start = 0;
    int64_t end = 0;
    uint64_t lastUse = 0;
    int64_t reached = 0;
  };

  // The count bytes at position in window w, which holds them: the window becomes the one used
  // last, and the bytes count as delivered.
  const unsigned char* use(int32_t w, int64_t position, int32_t count) {
    recent_ = w;
    windows_[w].lastUse = ++clock_;
    windows_[w].reached = std::max(windows_[w].reached, position + count);
    return bytesOf(w) + (position - windows_[w].start);
  }
  // The count bytes at position where one window holds them all; none otherwise.
  const unsigned char* heldAt(int64_t position, int32_t count);
  int32_t readThroughWindows(unsigned char* destination, int32_t count, int32_t ahead);
  // The window holding the byte at position, or -1.
  int32_t windowHolding(int64_t position) const;
  // Reads the stretch around position into a window, so that it holds at least the count bytes
  // from position that the file has; with `ahead` above 0, the stretch from position on, of at
  // least that many bytes where a window holds them. The window is the one whose stretch the
  // position goes on with, within a block of its end, else the one used longest ago. False when
  // the file has none there.
  bool fill(int64_t position, int32_t count, int32_t ahead = 0);
  unsigned char* bytesOf(int32_t window) {
    return buffer_ + static_cast<int64_t>(window) * windowSize_;
  }
  void forgetWindows();

  std::FILE* file_ = nullptr;
  platform::FileIdentity identity_;
  int64_t regularSize_ = -1;
  bool readErrorSeen_ = false;
  int64_t bytesRead_ = 0;
  int64_t fills_ = 0;
  int64_t position_ = kNowhere;
  // Where the file ended when a read last reached its end; until then, past every position.
  // Reads from there on deliver nothing without asking the file again.
  int64_t knownEnd_ = kLargestPosition + 1;

  int32_t windowSize_ = kWindowSize;
  int32_t leastFill_ = kLeastFill;
  Window windows_[kWindows];
  int32_t recent_ = 0;  // the window used last, asked first
  uint64_t clock_ = 0;  // counts uses, for the window used longest ago
  // Window w holds its bytes from bytesOf(w) on. Never read beyond what a fill wrote, so none of
  // it is touched before it is needed.
  unsigned char buffer_[kWindows * kWindowSize];
};

}  // namespace image::engine
