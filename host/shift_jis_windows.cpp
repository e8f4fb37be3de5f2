/*
 * Decodes one code page 932 character to UTF-8 by way of UTF-16, with the system's own conversion
 * tables.
 */
#include <windows.h>

#include "shift_jis.h"

namespace tool {

namespace {
constexpr UINT kCodePage932 = 932;
}  // namespace

int32_t decodeShiftJis(const unsigned char* bytes, int32_t available,
                       char (&utf8)[kLongestUtf8Character], int32_t& utf8Length) {
  const int32_t count = ::IsDBCSLeadByteEx(kCodePage932, bytes[0]) ? 2 : 1;
  if (count > available) return 0;
  wchar_t wide[2];
  // The flag makes invalid bytes fail with 0 here instead of passing on as a substitute character.
  const int wideLength = ::MultiByteToWideChar(
      kCodePage932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes), count, wide, 2);
  if (wideLength <= 0) return 0;
  utf8Length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, nullptr, nullptr);
  return utf8Length > 0 ? count : 0;
}

bool localeIsUtf8() { return false; }

}  // namespace tool
