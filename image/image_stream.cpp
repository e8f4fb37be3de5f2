#include "image_stream.h"

#include <algorithm>
#include <cstring>

namespace d88 {

namespace {
constexpr int64_t kLargestPosition = INT32_MAX;
}

ImageStream::~ImageStream() { close(); }

bool ImageStream::open(const char* path) {
  close();
  std::FILE* opened = std::fopen(path, "rb");
  if (opened == nullptr) return false;
  // The stream's own buffering is turned off: this object buffers, and knows what it holds.
  std::setvbuf(opened, nullptr, _IONBF, 0);
  file_ = opened;
  positionValid_ = true;
  if (!fill() && std::ferror(file_)) {
    close();
    return false;
  }
  return true;
}

void ImageStream::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  position_ = 0;
  positionValid_ = false;
  bufferStart_ = 0;
  bufferFill_ = 0;
}

bool ImageStream::seek(int64_t position) {
  positionValid_ = file_ != nullptr && position >= 0 && position <= kLargestPosition;
  position_ = positionValid_ ? position : 0;
  return positionValid_;
}

bool ImageStream::skip(int64_t count) {
  if (!positionValid_) return false;
  return seek(position_ + count);
}

bool ImageStream::fill() {
  bufferStart_ = position_;
  bufferFill_ = 0;
  if (position_ > kLargestPosition) return false;  // past any image file
  if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0) {
    positionValid_ = false;
    return false;
  }
  bufferFill_ = static_cast<int32_t>(std::fread(buffer_, 1, kBufferSize, file_));
  return bufferFill_ > 0;
}

int32_t ImageStream::read(unsigned char* destination, int32_t count) {
  if (!positionValid_ || count <= 0) return 0;
  int32_t delivered = 0;
  while (delivered < count) {
    const int64_t held = bufferStart_ + bufferFill_ - position_;
    if (position_ < bufferStart_ || held <= 0) {
      if (!fill()) break;
      continue;
    }
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(held, count - delivered));
    std::memcpy(destination + delivered, buffer_ + (position_ - bufferStart_), take);
    delivered += take;
    position_ += take;
  }
  return delivered;
}

}  // namespace d88
