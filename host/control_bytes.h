// The bytes that a terminal takes as commands rather than characters: 0x00 to 0x1F and 0x7F.
// Neither program sends them to a terminal as they are.
#pragma once

namespace host {

constexpr unsigned char kLastControlByte = 0x1F;
constexpr unsigned char kDeleteByte = 0x7F;

inline bool isControlByte(unsigned char byte) {
  return byte <= kLastControlByte || byte == kDeleteByte;
}

}  // namespace host
