/*
 * Goes from the ANSI code page through UTF-16 to UTF-8.
 */
#include <windows.h>

#include "command_line_text.h"

namespace host {

namespace {
constexpr int kWideCapacity = 4096;
}  // namespace

bool commandLineTextAsUtf8(const char* text, char* utf8, int32_t capacity) {
  wchar_t wide[kWideCapacity];
  // Length -1 converts the terminator as well; 0 means failure, such as a full buffer.
  if (::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kWideCapacity) <= 0) return false;
  return ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, capacity, nullptr, nullptr) > 0;
}

}  // namespace host
