#include <windows.h>

#include <cstring>

#include "name_comparison.h"

namespace host {

uint32_t nameHash(const char* name) {
  uint32_t hash = kNameHashStart;
  for (const char* c = name; *c != '\0'; ++c) {
    // Letters fold, and some letters beyond ASCII fold to ASCII ones: only the bytes that are
    // ASCII and no letter count.
    const auto byte = static_cast<unsigned char>(*c);
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    if (byte >= 0x80 || letter) continue;
    hash = (hash ^ byte) * kNameHashPrime;
  }
  return hash;
}

namespace {

constexpr int kWideNameCapacity = 1024;

constexpr unsigned char kFirstNonAscii = 0x80;

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether two names of ASCII alone are one in either letter case; false also where either holds
// another character, which leaves the answer to the system.
bool sameAscii(const char* a, const char* b, bool& asciiOnly) {
  for (;; ++a, ++b) {
    if (static_cast<unsigned char>(*a) >= kFirstNonAscii ||
        static_cast<unsigned char>(*b) >= kFirstNonAscii) {
      asciiOnly = false;
      return false;
    }
    if (upperAscii(*a) != upperAscii(*b)) {
      asciiOnly = true;
      return false;
    }
    if (*a == '\0') {
      asciiOnly = true;
      return true;
    }
  }
}

// The names as UTF-16 from the code page, compared as the file system compares names; where
// one does not convert, byte for byte. Names of ASCII alone, the most, are told apart at once.
bool sameInCodePage(UINT codePage, const char* a, const char* b) {
  bool asciiOnly = false;
  const bool same = sameAscii(a, b, asciiOnly);
  if (asciiOnly) return same;
  wchar_t wideA[kWideNameCapacity];
  wchar_t wideB[kWideNameCapacity];
  if (::MultiByteToWideChar(codePage, 0, a, -1, wideA, kWideNameCapacity) <= 0 ||
      ::MultiByteToWideChar(codePage, 0, b, -1, wideB, kWideNameCapacity) <= 0) {
    return std::strcmp(a, b) == 0;
  }
  return ::CompareStringOrdinal(wideA, -1, wideB, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool namesOneFile(const char* a, const char* b) { return sameInCodePage(CP_UTF8, a, b); }

bool hostNamesOneFile(const char* a, const char* b) { return sameInCodePage(CP_ACP, a, b); }

}  // namespace host
