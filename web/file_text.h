// A file's bytes as a person reads them as text: each piece read as names are read (code page
// 932, name_pieces.h), a line ended by CR, LF or CR LF, and every other control byte and every
// byte that does not decode shown as \xNN, as the programs show names.
#pragma once

#include <cstdint>

namespace web {

// Where the text goes, a run of UTF-8 bytes at a time.
using TextSink = void (*)(const unsigned char* text, int32_t count, void* context);

// Hands sink the text of the first size bytes of a file, its line ends as LF.
void fileText(const unsigned char* bytes, int32_t size, TextSink sink, void* context);

}  // namespace web
