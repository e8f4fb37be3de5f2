// Whether two names name one file in a folder of this host's usual file system: byte for byte on
// POSIX systems; on Windows as the system compares them, in either letter case by its own
// upper-case table, which folds full-width, Greek, Cyrillic and Roman-numeral letters too.
#pragma once

#include <cstdint>

namespace host {

// Two names as UTF-8, as d88 extract writes them.
bool namesOneFile(const char* a, const char* b);

// A hash of a name as UTF-8 that two names of one file share: of its bytes on POSIX systems; on
// Windows of its ASCII bytes that are no letter, as the system folds the letters.
uint32_t nameHash(const char* name);
// It is FNV-1a of 32 bits over the bytes that count.
constexpr uint32_t kNameHashStart = 2166136261u;
constexpr uint32_t kNameHashPrime = 16777619u;

// Two names in the bytes d88extract gives the system (on Windows, in the active ANSI code page).
bool hostNamesOneFile(const char* a, const char* b);

}  // namespace host
