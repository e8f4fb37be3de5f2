#include <io.h>
#include <windows.h>

#include "console_text.h"

namespace host {

namespace {

// A line of the listing or of a report in UTF-16.
constexpr int kWideCapacity = 4096;

// The console the stream writes to; none where it writes to a file or pipe.
HANDLE consoleOf(std::FILE* stream) {
  const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
  if (handle == -1) return nullptr;
  DWORD mode = 0;
  const auto console = reinterpret_cast<HANDLE>(handle);
  return ::GetConsoleMode(console, &mode) ? console : nullptr;
}

}  // namespace

void putText(const char* utf8, std::FILE* stream) {
  const HANDLE console = consoleOf(stream);
  wchar_t wide[kWideCapacity];
  const int count = console == nullptr ? 0
                                       : ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8,
                                                               -1, wide, kWideCapacity);
  // Bytes that are no UTF-8, a raw name's, go as they are, for the console's code page.
  if (count <= 1) {
    std::fputs(utf8, stream);
    return;
  }
  // What the stream holds goes first, so that the text keeps its place among it.
  std::fflush(stream);
  DWORD written = 0;
  ::WriteConsoleW(console, wide, static_cast<DWORD>(count - 1), &written, nullptr);
}

}  // namespace host
