// Whether two names name one file in a folder of this host's usual file system: byte for byte on
// POSIX systems; on Windows as the system compares them, in either letter case by its own
// upper-case table, which folds full-width, Greek, Cyrillic and Roman-numeral letters too.
#pragma once

namespace host {

// Two names as UTF-8, as d88 extract writes them.
bool namesOneFile(const char* a, const char* b);

// Two names in the bytes d88extract gives the system (on Windows, in the active ANSI code page).
bool hostNamesOneFile(const char* a, const char* b);

}  // namespace host
