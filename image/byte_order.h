// Little-endian numbers of the D88 format, assembled byte by byte so that neither the host's
// byte order nor the alignment of the bytes matters.
#pragma once

#include <cstdint>

namespace image {

// b0 + 256 * b1, 0 to 65535.
inline int32_t readLe16(const unsigned char* bytes) {
  return static_cast<int32_t>(bytes[0]) | (static_cast<int32_t>(bytes[1]) << 8);
}

// b0 + 2^8 * b1 + 2^16 * b2 + 2^24 * b3, with the top bit of b3 as the sign.
inline int32_t readLe32(const unsigned char* bytes) {
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                         (static_cast<uint32_t>(bytes[2]) << 16) |
                         (static_cast<uint32_t>(bytes[3]) << 24);
  if (value <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(value);
  // Two's complement without relying on an implementation-defined conversion.
  return -static_cast<int32_t>(~value) - 1;
}

}  // namespace image
