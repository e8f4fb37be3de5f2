// The one temporary file that a signal ending the process (SIGINT, SIGTERM, SIGHUP; on Windows
// Ctrl+C, Ctrl+Break and closing the console) removes before the process ends, so that an
// interrupted extraction leaves no half-written file behind.
#pragma once

namespace tool {

// The file name in the folder open as folder (a descriptor on POSIX systems; on Windows the
// name is a full path and folder is unused) is removed on such a signal from now on.
void removeOnInterrupt(int folder, const char* name);
#ifdef _WIN32
void removeOnInterrupt(const wchar_t* path);
#endif
// No file is removed on a signal any more.
void forgetOnInterrupt();

}  // namespace tool
