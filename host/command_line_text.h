// Text from the command line as UTF-8, the encoding of the names d88 extract writes: on Windows
// in the code page of the program's arguments (platform/program_arguments.h: the active ANSI code
// page, or UTF-8 where the program took them as typed), on POSIX systems as the user typed them,
// taken to be UTF-8 already.
#pragma once

#include <cstdint>

namespace host {

// Writes text as terminated UTF-8 into utf8; false when it does not fit or does not convert.
bool commandLineTextAsUtf8(const char* text, char* utf8, int32_t capacity);

}  // namespace host
