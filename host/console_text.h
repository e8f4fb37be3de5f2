// Text for people on a standard stream, as UTF-8: on a Windows console it is written as Unicode
// through the console's own call, so that names show whatever the console's code page; into
// files and pipes, and on POSIX systems, as the bytes it is. Text of any length may be handed
// on, in as many calls as suit the caller, each ending before a character.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace host {

void putText(const char* utf8, size_t length, std::FILE* stream);

inline void putText(const char* utf8, std::FILE* stream) {
  putText(utf8, std::strlen(utf8), stream);
}

}  // namespace host
