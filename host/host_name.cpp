#include "host_name.h"

#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

namespace {

constexpr char kPathSeparator = '/';
constexpr char kWindowsPathSeparator = '\\';
constexpr char kDriveSeparator = ':';
constexpr char kExtensionSeparator = '.';
// The second byte of a double-byte character is never below 0x40 in the code pages of Windows; a
// lower byte after a first byte stands as a character of its own.
constexpr unsigned char kLowestSecondByte = 0x40;
// Windows refuses these in a name, and every control byte below kLowestNameByte.
constexpr const char* kWindowsRefusedBytes = "*?\"<>|";
constexpr unsigned char kLowestNameByte = 0x20;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the first `length` bytes of name spell word, in any letter case.
bool spells(const char* name, size_t length, const char* word) {
  if (std::strlen(word) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (upper(name[i]) != word[i]) return false;
  }
  return true;
}

}  // namespace

bool isReservedDeviceName(const char* name) {
  const char* dot = std::strchr(name, kExtensionSeparator);
  const size_t stem = dot == nullptr ? std::strlen(name) : static_cast<size_t>(dot - name);
  // The console's input and output have names of their own beside CON.
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (spells(name, stem, device)) return true;
  }
  const bool numbered = stem == 4 && name[3] >= '1' && name[3] <= '9';
  return numbered && (spells(name, 3, "COM") || spells(name, 3, "LPT"));
}

bool isPosixHostFileName(const char* hostName) {
  if (hostName[0] == '\0') return false;
  if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) return false;
  return std::strchr(hostName, kPathSeparator) == nullptr;
}

bool isWindowsHostFileName(const char* hostName, bool (*isLeadByte)(unsigned char)) {
  if (!isPosixHostFileName(hostName) || isReservedDeviceName(hostName)) return false;
  char last = '\0';  // the last single-byte character, or none after a double-byte one
  for (size_t i = 0; hostName[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(hostName[i]);
    const auto next = static_cast<unsigned char>(hostName[i + 1]);
    // A first byte of a double-byte character that ends the name stands alone: the system drops
    // it, and then a dot before it, so the file would take another file's name.
    if (isLeadByte(byte) && next == '\0') return false;
    if (isLeadByte(byte) && next >= kLowestSecondByte) {
      ++i;  // the second byte belongs to this character, whatever its value
      last = '\0';
      continue;
    }
    if (byte == kWindowsPathSeparator || byte == kDriveSeparator) return false;
    if (byte < kLowestNameByte || std::strchr(kWindowsRefusedBytes, byte) != nullptr) return false;
    last = static_cast<char>(byte);
  }
  return last != kExtensionSeparator && last != ' ';
}

#ifdef _WIN32
bool isHostFileName(const char* hostName) {
  return isWindowsHostFileName(hostName,
                               [](unsigned char byte) { return IsDBCSLeadByte(byte) != 0; });
}
#else
bool isHostFileName(const char* hostName) { return isPosixHostFileName(hostName); }
#endif

}  // namespace host
