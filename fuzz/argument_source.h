// Draws the arguments of reader calls from the end of a fuzz input, one byte at a time, so that
// the front of the input stays the image. An exhausted source yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

class ArgumentSource {
 public:
  ArgumentSource(const uint8_t* data, size_t size) : data_(data), left_(size) {}

  bool empty() const { return left_ == 0; }

  bool flag() { return (next() & 1) != 0; }

  // A value from lowest to highest, both included.
  int32_t inRange(int32_t lowest, int32_t highest) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(highest) - lowest) + 1;
    return static_cast<int32_t>(lowest + static_cast<int64_t>(word() % span));
  }

  // Any signed 32-bit value.
  int32_t any() {
    const uint32_t value = word();
    if (value <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(value);
    return -static_cast<int32_t>(~value) - 1;
  }

 private:
  uint8_t next() { return left_ == 0 ? 0 : data_[--left_]; }
  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | next();
    return value;
  }

  const uint8_t* data_;
  size_t left_;
};

}  // namespace fuzz
