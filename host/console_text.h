// Text for people on a standard stream, as UTF-8: on a Windows console it is written as Unicode
// through the console's own call, so that names show whatever the console's code page; into
// files and pipes, and on POSIX systems, as the bytes it is.
#pragma once

#include <cstdio>

namespace host {

void putText(const char* utf8, std::FILE* stream);

}  // namespace host
