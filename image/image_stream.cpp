#include "image_stream.h"

#include <algorithm>

namespace d88 {

ImageStream::~ImageStream() { close(); }

bool ImageStream::open(const char* path) {
  close();
  FileIdentity identity;
  std::FILE* opened = openPositionableFile(path, identity);
  if (opened == nullptr) return false;
  // The stream's own buffering is turned off: this object buffers, and knows what it holds.
  std::setvbuf(opened, nullptr, _IONBF, 0);
  file_ = opened;
  identity_ = identity;
  position_ = 0;
  return true;
}

void ImageStream::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  identity_ = FileIdentity();
  readErrorSeen_ = false;
  knownEnd_ = kLargestPosition + 1;
  position_ = kNowhere;
  bufferStart_ = 0;
  bufferEnd_ = 0;
}

bool ImageStream::fill() {
  if (position_ == kNowhere) return false;
  // The buffer keeps up to half its size of the bytes before the position: a search goes back
  // to the first record of its track, and a file often starts a little before the place where
  // the run of the file before it ended. Bytes still held move to the front and are not read
  // again.
  const int64_t start = std::max<int64_t>(0, position_ - kReadBehind);
  int64_t kept = 0;
  if (start >= bufferStart_ && start < bufferEnd_) {
    kept = bufferEnd_ - start;
    std::memmove(buffer_, buffer_ + (start - bufferStart_), static_cast<size_t>(kept));
  }
  bufferStart_ = start;
  bufferEnd_ = start + kept;
  if (bufferEnd_ > kLargestPosition) return bufferEnd_ > position_;
  if (std::fseek(file_, static_cast<long>(bufferEnd_), SEEK_SET) != 0) {
    position_ = kNowhere;
    return false;
  }
  const auto wanted = static_cast<size_t>(kBufferSize - kept);
  const size_t got = std::fread(buffer_ + kept, 1, wanted, file_);
  bufferEnd_ += static_cast<int64_t>(got);
  if (std::ferror(file_)) {
    readErrorSeen_ = true;
    std::clearerr(file_);
  } else if (got < wanted) {
    knownEnd_ = bufferEnd_;
  }
  return bufferEnd_ > position_;
}

int32_t ImageStream::readThroughFile(unsigned char* destination, int32_t count) {
  int32_t delivered = 0;
  while (delivered < count && position_ != kNowhere && position_ < knownEnd_) {
    if (position_ < bufferStart_ || position_ >= bufferEnd_) {
      if (!fill()) break;
    }
    const int32_t take =
        static_cast<int32_t>(std::min<int64_t>(bufferEnd_ - position_, count - delivered));
    std::memcpy(destination + delivered, buffer_ + (position_ - bufferStart_),
                static_cast<size_t>(take));
    delivered += take;
    position_ += take;
  }
  return delivered;
}

}  // namespace d88
