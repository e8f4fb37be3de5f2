#include <io.h>
#include <windows.h>

#include <algorithm>

#include "console_text.h"

namespace host {

namespace {

// The text is converted a stretch at a time: up to this many bytes, each stretch ending before a
// character, whose UTF-16 form always fits the wide buffer.
constexpr size_t kStretch = 4096;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationMarker = 0x80;

// The console the stream writes to; none where it writes to a file or pipe.
HANDLE consoleOf(std::FILE* stream) {
  const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
  if (handle == -1) return nullptr;
  DWORD mode = 0;
  const auto console = reinterpret_cast<HANDLE>(handle);
  return ::GetConsoleMode(console, &mode) ? console : nullptr;
}

bool continues(char byte) {
  return (static_cast<unsigned char>(byte) & kContinuationMask) == kContinuationMarker;
}

}  // namespace

void putText(const char* utf8, size_t length, std::FILE* stream) {
  const HANDLE console = consoleOf(stream);
  if (console == nullptr) {
    std::fwrite(utf8, 1, length, stream);
    return;
  }
  // What the stream holds goes first, so that the text keeps its place among it.
  std::fflush(stream);
  wchar_t wide[kStretch];
  while (length > 0) {
    size_t stretch = std::min(length, kStretch);
    while (stretch < length && stretch > 1 && continues(utf8[stretch])) --stretch;
    const int count =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, static_cast<int>(stretch), wide,
                              static_cast<int>(kStretch));
    DWORD written = 0;
    if (count > 0) {
      ::WriteConsoleW(console, wide, static_cast<DWORD>(count), &written, nullptr);
    } else {
      // Bytes that are no UTF-8, a raw name's, go as they are, for the console's code page.
      std::fwrite(utf8, 1, stretch, stream);
      std::fflush(stream);
    }
    utf8 += stretch;
    length -= stretch;
  }
}

}  // namespace host
