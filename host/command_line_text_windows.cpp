/*
 * Recodes an argument to UTF-8 through UTF-16, failing if either step fails.
 */
#include <windows.h>

#include "command_line_text.h"
#include "program_arguments.h"

namespace host {

namespace {
constexpr int kWideCapacity = 4096;
}  // namespace

bool commandLineTextAsUtf8(const char* text, char* utf8, int32_t capacity) {
  wchar_t wide[kWideCapacity];
  if (!platform::argumentTextAsWide(text, wide, kWideCapacity)) return false;
  // The length -1 converts the terminator too, so capacity must include it.
  return ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, capacity, nullptr, nullptr) > 0;
}

}  // namespace host
