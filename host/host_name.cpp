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

bool isReservedDeviceName(const char* name, const Superscripts& superscripts) {
  const char* dot = std::strchr(name, kExtensionSeparator);
  const size_t stem = dot == nullptr ? std::strlen(name) : static_cast<size_t>(dot - name);
  // The console's input and output have names of their own beside CON.
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (spells(name, stem, device)) return true;
  }
  constexpr size_t kDeviceLetters = 3;  // COM, LPT
  if (stem <= kDeviceLetters || !(spells(name, kDeviceLetters, "COM") ||
                                  spells(name, kDeviceLetters, "LPT"))) {
    return false;
  }
  const char* number = name + kDeviceLetters;
  const size_t numberLength = stem - kDeviceLetters;
  if (numberLength == 1 && number[0] >= '1' && number[0] <= '9') return true;
  for (const char* digit : superscripts.digits) {
    if (digit != nullptr && std::strlen(digit) == numberLength &&
        std::strncmp(number, digit, numberLength) == 0) {
      return true;
    }
  }
  return false;
}

bool isPosixHostFileName(const char* hostName) {
  if (hostName[0] == '\0') return false;
  if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) return false;
  return std::strchr(hostName, kPathSeparator) == nullptr;
}

bool isWindowsHostFileName(const char* hostName, bool (*isLeadByte)(unsigned char),
                           const Superscripts& superscripts) {
  if (!isPosixHostFileName(hostName) || isReservedDeviceName(hostName, superscripts)) {
    return false;
  }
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
namespace {

// The superscript digits of the active ANSI code page, as the system reads its bytes.
Superscripts superscriptsOfTheCodePage() {
  Superscripts found = kNoSuperscripts;
  for (int k = 0; k < 3; ++k) {
    const char* byte = kWesternSuperscripts.digits[k];
    const wchar_t wanted = static_cast<wchar_t>(static_cast<unsigned char>(byte[0]));
    wchar_t read = 0;
    if (::MultiByteToWideChar(CP_ACP, 0, byte, 1, &read, 1) == 1 && read == wanted) {
      found.digits[k] = byte;
    }
  }
  return found;
}

}  // namespace

bool isHostFileName(const char* hostName) {
  static const Superscripts superscripts = superscriptsOfTheCodePage();
  return isWindowsHostFileName(
      hostName, [](unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }, superscripts);
}
#else
bool isHostFileName(const char* hostName) { return isPosixHostFileName(hostName); }
#endif

}  // namespace host
