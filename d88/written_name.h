// The name d88 extract writes a file under: an entry's host name, decoded from code page 932 to
// UTF-8, made safe and visible on every host. A name is never refused: what a host cannot take
// is escaped.
#pragma once

#include <cstdint>

#include "file_system_layout.h"

namespace d88 {

// Which characters the host refuses in a name besides the path separator.
enum class HostRules {
  Posix,    // only "/"
  Windows,  // also \ : * ? " < > |, and bytes that are no Unicode text
};

#ifdef _WIN32
constexpr HostRules kHostRules = HostRules::Windows;
#else
constexpr HostRules kHostRules = HostRules::Posix;
#endif

// Room for 8 name bytes of three bytes each, a "_" before and after, and a suffix "_4096".
constexpr int32_t kWrittenNameCapacity = 40;

struct WrittenName {
  char text[kWrittenNameCapacity] = {};  // terminated
  int32_t length = 0;
  int32_t columns = 0;  // its width on a terminal
};

// The written name of a host name (at most 8 bytes). Each character of code page 932 becomes
// its UTF-8 form (with rawBytes, the bytes stay as they are, except on Windows, where they are
// no text); a byte that does not decode, a control byte, "/", "%" and the bytes the host rules
// refuse become %XX, the byte in hex. An empty name, "." or "..", or a Windows device name gets
// a "_" in front; a name ending in a dot gets a "_" after it.
WrittenName writtenName(const char* hostName, bool rawBytes, HostRules rules);

// The name with "_N" at its end: the name of the Nth entry that would have taken it.
WrittenName withSuffix(const WrittenName& name, int32_t n);

// The written name of an entry of a file system with folders and long names (FAT12): an 8.3
// name in code page 932, or a long name in UTF-8, by the same rules. Room for a long name the
// host takes and its suffix; a longer one gives way to the entry's 8.3 name.
constexpr int32_t kLongestHostName = 255;  // bytes of a name, as hosts take them
constexpr int32_t kTreeNameCapacity = 3 * kLongestHostName + 16;

struct TreeName {
  char text[kTreeNameCapacity] = {};  // terminated
  int32_t length = 0;
  int32_t columns = 0;
};

// Of a short name, in the disk's code page (with rawBytes, as its bytes).
TreeName writtenShortName(const char* name, bool rawBytes, HostRules rules);
// Of a long name in UTF-8; none (length 0) where the name is longer than a host takes.
TreeName writtenLongName(const char* utf8, HostRules rules);
TreeName withSuffix(const TreeName& name, int32_t n);

}  // namespace d88
