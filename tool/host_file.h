// Host files: plain files directly in the current directory, named by a file's host name.
#pragma once

#include <cstdio>

namespace tool {

// True when the name can only mean a file directly in the current directory: not empty, not
// "." or "..", and nothing the system reads as a path.
bool isHostFileName(const char* hostName);

// Creates or truncates the host file and opens it for writing untranslated bytes. Returns none
// when the name is refused, or when the name stands for something other than a regular file
// (a symbolic link, a directory, a FIFO, a device), which is then left untouched.
std::FILE* createHostFile(const char* hostName);

}  // namespace tool
