// Host files: plain files directly in the current directory, named by a file's host name.
#pragma once

#include <cstdio>

namespace tool {

// Creates or truncates the host file and opens it for writing untranslated bytes, unbuffered, so
// that the contents go out in one write. Returns none when the name is refused (isHostFileName),
// when the file cannot be created, or when the name stands for something other than a plain file
// (a symbolic link, a directory, a FIFO, a device), which is then left untouched.
std::FILE* createHostFile(const char* hostName);

}  // namespace tool
