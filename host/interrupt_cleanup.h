// The one temporary file that a signal ending the process (SIGINT, SIGTERM, SIGHUP; on Windows
// Ctrl+C, Ctrl+Break and closing the console) removes before the process ends, so that an
// interrupted extraction leaves no half-written file behind.
#pragma once

namespace host {

// The file is removed on such a signal from now on: name in the folder open as the descriptor
// folder on POSIX systems, the file at the full path on Windows.
#ifdef _WIN32
void removeOnInterrupt(const wchar_t* path);
#else
void removeOnInterrupt(int folder, const char* name);
#endif
// No file is removed on a signal any more.
void forgetOnInterrupt();

}  // namespace host
