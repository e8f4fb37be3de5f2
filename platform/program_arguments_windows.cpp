/*
 * Converts UTF-16 arguments into UTF-8 in static storage and keeps the code page by which argument
 * text is later widened to UTF-16.
 */
#include "program_arguments.h"

namespace platform {

namespace {

// A command line holds at most 32,767 UTF-16 units, and each takes at most 3 bytes of UTF-8.
constexpr int kMostArguments = 16384;
constexpr int kArgumentTextCapacity = 3 * 32768;

UINT codePage = CP_ACP;
char text[kArgumentTextCapacity];
char* arguments[kMostArguments + 1];

}  // namespace

char** takeArgumentsAsUtf8(int argc, wchar_t** wide) {
  if (argc < 0 || argc > kMostArguments) return nullptr;
  int used = 0;
  for (int k = 0; k < argc; ++k) {
    // With -1 as the source length the count includes the terminating null, so "d88" takes 4 bytes
    // and the next argument starts right behind it.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, text + used,
                                             kArgumentTextCapacity - used, nullptr, nullptr);
    if (length <= 0) return nullptr;
    arguments[k] = text + used;
    used += length;
  }
  arguments[argc] = nullptr;
  // Switched only once every argument has converted, so an early return leaves the code page as it
  // was.
  codePage = CP_UTF8;
  return arguments;
}

UINT argumentCodePage() { return codePage; }

bool argumentTextAsWide(const char* argument, wchar_t* wide, int capacity) {
  return ::MultiByteToWideChar(codePage, 0, argument, -1, wide, capacity) > 0;
}

}  // namespace platform
