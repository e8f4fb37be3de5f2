#include "name_text.h"

#include <cstdio>
#include <cstring>

#include "shift_jis.h"

namespace d88 {

namespace {

constexpr const char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr unsigned char kFirstNonAscii = 0x80;

int32_t lengthOf(const char* name) {
  int32_t length = 0;
  while (length < kLongestName && name[length] != '\0') ++length;
  return length;
}

void append(ShownName& shown, int32_t& length, const char* bytes, int32_t count, int32_t columns) {
  std::memcpy(shown.text + length, bytes, static_cast<size_t>(count));
  length += count;
  shown.columns += columns;
}

void appendEscape(ShownName& shown, int32_t& length, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  append(shown, length, escape, 4, 4);
}

}  // namespace

ShownName showName(const char* name, NameStyle style) {
  ShownName shown;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name);
  const int32_t size = lengthOf(name);
  int32_t length = 0;
  for (int32_t i = 0; i < size;) {
    const unsigned char byte = bytes[i];
    const bool decoding = style == NameStyle::Decoded || style == NameStyle::Json;
    if (!decoding) {
      if (style == NameStyle::AsBytes && host::isControlByte(byte)) {
        appendEscape(shown, length, byte);
      } else {
        append(shown, length, name + i, 1, 1);
      }
      ++i;
      continue;
    }
    if (style == NameStyle::Decoded && host::isControlByte(byte)) {
      appendEscape(shown, length, byte);
      ++i;
      continue;
    }
    if (byte < kFirstNonAscii) {
      append(shown, length, name + i, 1, 1);
      ++i;
      continue;
    }
    char utf8[host::kLongestUtf8Character];
    int32_t utf8Length = 0;
    const int32_t taken = host::decodeShiftJis(bytes + i, size - i, utf8, utf8Length);
    if (taken == 0) {
      if (style == NameStyle::Json) {
        append(shown, length, kReplacementCharacter, 3, 1);
      } else {
        appendEscape(shown, length, byte);
      }
      ++i;
      continue;
    }
    // A double-byte character takes two columns, a single-byte one a single column.
    append(shown, length, utf8, utf8Length, taken);
    i += taken;
  }
  shown.text[length] = '\0';
  return shown;
}

void nameBytesInHex(const char* name, char (&text)[2 * kLongestName + 1]) {
  const int32_t size = lengthOf(name);
  for (int32_t i = 0; i < size; ++i) {
    std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned char>(name[i]));
  }
  text[2 * size] = '\0';
}

}  // namespace d88
