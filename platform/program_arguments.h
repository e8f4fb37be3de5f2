// The code page of a program's arguments on Windows: the ANSI code page, in which the system
// gives a main routine its arguments, or UTF-8 where the program took them as UTF-16 and made
// UTF-8 of them, so that every character the user typed reaches it. The paths and the text made
// of the arguments are then taken in that code page by every layer that opens or shows them.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace platform {

// Makes UTF-8 of the UTF-16 arguments, in storage of its own, and takes the arguments as UTF-8
// from then on; returns the argument vector, terminated, or none where the arguments do not fit
// (then they stay in the ANSI code page).
char** takeArgumentsAsUtf8(int argc, wchar_t** wide);

// CP_UTF8 once the arguments were taken as UTF-8; CP_ACP before, and in every other program.
UINT argumentCodePage();

// Text in the arguments' code page as UTF-16; false where it does not fit or convert.
bool argumentTextAsWide(const char* text, wchar_t* wide, int capacity);

}  // namespace platform
#endif
