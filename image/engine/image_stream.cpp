#include "image_stream.h"

#include <algorithm>

#include "positionable_file.h"

namespace image::engine {

ImageStream::~ImageStream() { close(); }

bool ImageStream::open(const char* path) {
  close();
  platform::FileIdentity identity;
  int64_t regularSize = -1;
  std::FILE* opened = platform::openPositionableFile(path, identity, regularSize);
  if (opened == nullptr) return false;
  // The stream's own buffering is turned off: this object buffers, and knows what it holds.
  std::setvbuf(opened, nullptr, _IONBF, 0);
  file_ = opened;
  identity_ = identity;
  regularSize_ = regularSize;
  position_ = 0;
  return true;
}

void ImageStream::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  identity_ = platform::FileIdentity();
  regularSize_ = -1;
  readErrorSeen_ = false;
  knownEnd_ = kLargestPosition + 1;
  position_ = kNowhere;
  forgetWindows();
}

void ImageStream::forgetWindows() {
  for (Window& window : windows_) window = Window();
  recent_ = 0;
}

void ImageStream::limitWindows(int32_t bytes) {
  windowSize_ = std::clamp(bytes, kLeastWindowSize, kWindowSize);
  leastFill_ = std::min(kLeastFill, windowSize_);
  forgetWindows();
}

int32_t ImageStream::windowHolding(int64_t position) const {
  const Window& last = windows_[recent_];
  if (position >= last.start && position < last.end) return recent_;
  for (int32_t w = 0; w < kWindows; ++w) {
    if (position >= windows_[w].start && position < windows_[w].end) return w;
  }
  return -1;
}

const unsigned char* ImageStream::heldAt(int64_t position, int32_t count) {
  const int32_t w = windowHolding(position);
  if (w < 0 || position + count > windows_[w].end) return nullptr;
  return use(w, position, count);
}

bool ImageStream::fill(int64_t position, int32_t count, int32_t ahead) {
  if (file_ == nullptr || position < 0 || position >= knownEnd_) return false;
  // A stretch the reader goes on reading, as one region of sectors track after track or a walk
  // over the headers of records, stays in its window, and its fill reads at most twice as far
  // as the reader reached in it, up to a whole window; anything else takes the window used
  // longest ago and reads a block, or the bytes asked for where they are more. So where the
  // reader goes on, fills double, and where it jumps about, each read reads a block.
  int32_t victim = -1;
  for (int32_t w = 0; w < kWindows && victim < 0; ++w) {
    const Window& window = windows_[w];
    if (window.end > window.start && position >= window.end && position < window.end + leastFill_) {
      victim = w;
    }
  }
  const int64_t least = std::min(count, windowSize_);
  int64_t wanted = std::max<int64_t>(least, leastFill_);
  const bool goesOn = victim >= 0;
  if (goesOn) {
    const Window& continued = windows_[victim];
    wanted = std::max<int64_t>(2 * (std::max(continued.reached, continued.start) - continued.start),
                               least);
  } else {
    victim = 0;
    for (int32_t w = 1; w < kWindows; ++w) {
      if (windows_[w].lastUse < windows_[victim].lastUse) victim = w;
    }
  }
  int64_t size = std::clamp<int64_t>(ahead > 0 ? ahead : wanted, least, windowSize_);
  // A fill of a block or more is aligned to blocks, which keeps a little of what lies before the
  // position, unless the count bytes would then not fit or the reader goes on from there.
  int64_t start = position - position % leastFill_;
  if (goesOn || ahead > 0 || size < leastFill_ || position + count > start + size) start = position;
  size = std::min(size, kLargestPosition + 1 - start);

  Window& window = windows_[victim];
  window = Window();
  bool failed = false;
  const size_t got =
      platform::readAt(file_, start, bytesOf(victim), static_cast<size_t>(size), failed);
  bytesRead_ += static_cast<int64_t>(got);
  ++fills_;
  if (failed) {
    readErrorSeen_ = true;
  } else if (static_cast<int64_t>(got) < size) {
    knownEnd_ = start + static_cast<int64_t>(got);
  }
  window = Window{start, start + static_cast<int64_t>(got), ++clock_, start};
  recent_ = victim;
  return window.end > position;
}

int32_t ImageStream::readThroughWindows(unsigned char* destination, int32_t count, int32_t ahead) {
  int32_t delivered = 0;
  while (delivered < count && position_ != kNowhere) {
    int32_t w = windowHolding(position_);
    if (w < 0) {
      if (!fill(position_, count - delivered, ahead - delivered)) break;
      w = recent_;
    }
    const auto take =
        static_cast<int32_t>(std::min<int64_t>(windows_[w].end - position_, count - delivered));
    std::memcpy(destination + delivered, use(w, position_, take), static_cast<size_t>(take));
    delivered += take;
    position_ += take;
  }
  return delivered;
}

}  // namespace image::engine
