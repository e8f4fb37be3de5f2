// Names of disks and files as d88 info shows them to people and to scripts.
#pragma once

#include <cstdint>

#include "control_bytes.h"

namespace d88 {

enum class NameStyle {
  Decoded,    // Shift_JIS decoded to UTF-8; undecodable and control bytes as \xNN
  AsBytes,    // the bytes as they are, control bytes as \xNN
  Json,       // Shift_JIS decoded to UTF-8, undecodable bytes as U+FFFD, control bytes kept
};

// U+FFFD in UTF-8: what JSON shows for a byte that does not decode.
constexpr const char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The longest name shown: 16 bytes of a disk name, each as at most four bytes.
constexpr int32_t kLongestName = 16;
constexpr int32_t kShownNameCapacity = kLongestName * 4 + 1;

struct ShownName {
  char text[kShownNameCapacity] = {};
  int32_t columns = 0;  // the width on a terminal: 2 for a double-byte character
};

// Shows a terminated name of at most 16 bytes.
ShownName showName(const char* name, NameStyle style);

// Appends text, already UTF-8, as the programs show it to people: every control byte as \xNN,
// every other byte as it is, into out from at on, as far as capacity leaves room for the end;
// returns where it ends.
int32_t appendShownText(const char* text, char* out, int32_t at, int32_t capacity);

// The bytes of a terminated name as lowercase hex, two digits each, into text.
void nameBytesInHex(const char* name, char (&text)[2 * kLongestName + 1]);

}  // namespace d88
