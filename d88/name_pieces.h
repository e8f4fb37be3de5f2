// The one decoding of the names of entries and disks, for showing them and for writing files
// under them: a name read piece by piece as code page 932 reads it, each piece a byte below 0x80,
// a character decoded to UTF-8, or a byte from 0x80 on that does not decode or is not decoded.
#pragma once

#include <cstdint>

#include "shift_jis.h"

namespace d88 {

struct NamePiece {
  enum class Kind {
    Ascii,        // one byte below 0x80, control bytes among them
    Character,    // one or two bytes decoded: utf8 holds the character
    Undecodable,  // one byte from 0x80 on that starts no character
    Undecoded,    // one byte from 0x80 on, taken as it is: the name is not decoded
  };
  static constexpr unsigned char kFirstNonAscii = 0x80;

  Kind kind = Kind::Ascii;
  unsigned char byte = 0;  // the piece's first byte
  int32_t taken = 1;       // the name bytes it stands for: 2 for a double-byte character
  char utf8[host::kLongestUtf8Character] = {};
  int32_t utf8Length = 0;
};

// Calls take with every piece of the first size bytes of name, in order; with decode false no
// byte is decoded.
template <typename Take>
void forEachNamePiece(const char* name, int32_t size, bool decode, Take&& take) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name);
  for (int32_t i = 0; i < size;) {
    NamePiece piece;
    piece.byte = bytes[i];
    if (piece.byte < NamePiece::kFirstNonAscii) {
      piece.kind = NamePiece::Kind::Ascii;
    } else if (!decode) {
      piece.kind = NamePiece::Kind::Undecoded;
    } else {
      const int32_t taken = host::decodeShiftJis(bytes + i, size - i, piece.utf8, piece.utf8Length);
      piece.kind = taken == 0 ? NamePiece::Kind::Undecodable : NamePiece::Kind::Character;
      piece.taken = taken == 0 ? 1 : taken;
    }
    take(static_cast<const NamePiece&>(piece));
    i += piece.taken;
  }
}

}  // namespace d88
