// Code page 932, Shift_JIS as the machines of these disks wrote it, in which the names on the
// disks stand: decoded to UTF-8 one character at a time by a table built into the programs.
#pragma once

#include <cstdint>

namespace host {

constexpr int32_t kLongestUtf8Character = 4;

// Decodes the character at the start of bytes, which is not ASCII (the code page keeps ASCII as it
// is), of which `available` (at least 1) are there:
// stores its UTF-8 form in utf8 and its length in utf8Length, and returns how many input bytes
// it took (1 or 2); 0 when the bytes there are no character of the code page.
int32_t decodeShiftJis(const unsigned char* bytes, int32_t available,
                       char (&utf8)[kLongestUtf8Character], int32_t& utf8Length);

}  // namespace host
