/*
 * Turns names into text for display, as characters, escapes or hex digits. showName takes a short
 * name piece by piece and adds up its terminal columns beside its bytes, since the two differ once
 * a character is decoded; longer UTF-8 text goes into the caller's buffer instead.
 */
#include "name_text.h"

#include <cstdio>
#include <cstring>

#include "name_pieces.h"

namespace d88 {

namespace {


// Stops at 16 bytes even without a terminator, which the fixed arrays rely on: 16 escapes of 4
// bytes fill 64 of the 65 in ShownName.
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

int32_t appendShownText(const char* text, char* out, int32_t at, int32_t capacity) {
  constexpr int32_t kEscapeLength = 4;
  // Room for a whole escape and a terminator is required before each byte, so no escape is split:
  // with capacity 10 the last one may start at 5, and its terminator lands at 9. Text beyond that
  // is cut.
  for (const char* c = text; *c != '\0' && at + kEscapeLength < capacity; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (host::isControlByte(byte)) {
      at += std::snprintf(out + at, kEscapeLength + 1, "\\x%02X", byte);
    } else {
      out[at++] = *c;
    }
  }
  return at;
}

ShownName showName(const char* name, NameStyle style) {
  ShownName shown;
  int32_t length = 0;
  const bool decode = style == NameStyle::Decoded || style == NameStyle::Json;
  forEachNamePiece(name, lengthOf(name), decode, [&](const NamePiece& piece) {
    switch (piece.kind) {
      case NamePiece::Kind::Ascii:
        // JSON escapes control characters itself.
        if (style != NameStyle::Json && host::isControlByte(piece.byte)) {
          appendEscape(shown, length, piece.byte);
        } else {
          append(shown, length, reinterpret_cast<const char*>(&piece.byte), 1, 1);
        }
        return;
      case NamePiece::Kind::Character:
        // A double-byte character takes two columns, a single-byte one a single column.
        append(shown, length, piece.utf8, piece.utf8Length, piece.taken);
        return;
      case NamePiece::Kind::Undecodable:
        if (style == NameStyle::Json) {
          append(shown, length, kReplacementCharacter, 3, 1);
        } else {
          appendEscape(shown, length, piece.byte);
        }
        return;
      case NamePiece::Kind::Undecoded:
        // Each byte counts one column, so the two bytes of an undecoded double-byte character
        // still make two.
        append(shown, length, reinterpret_cast<const char*>(&piece.byte), 1, 1);
        return;
    }
  });
  shown.text[length] = '\0';
  return shown;
}

void nameBytesInHex(const char* name, char (&text)[2 * kLongestName + 1]) {
  const int32_t size = lengthOf(name);
  for (int32_t i = 0; i < size; ++i) {
    std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned char>(name[i]));
  }
  // Needed for an empty name, where the loop writes nothing.
  text[2 * size] = '\0';
}

}  // namespace d88
