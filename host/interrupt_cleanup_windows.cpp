#include <windows.h>

#include <atomic>
#include <cwchar>

#include "interrupt_cleanup.h"
#include "output_folder.h"

namespace host {

namespace {

// Read by the console's handler thread: the path is complete before armed is set, and armed is
// cleared before the path changes.
std::atomic<bool> armed{false};
wchar_t temporaryPath[kFolderPathCapacity + kTemporaryNameCapacity];

// Runs on Ctrl+C, Ctrl+Break and when the console closes. The file is open with the right to be
// deleted, so the deletion takes effect as the process ends and its handle closes.
BOOL WINAPI removeAndEnd(DWORD) {
  if (armed.load()) ::DeleteFileW(temporaryPath);
  return FALSE;  // the next handler ends the process
}

}  // namespace

void removeOnInterrupt(const wchar_t* path) {
  static bool installed = false;
  if (!installed) installed = ::SetConsoleCtrlHandler(removeAndEnd, TRUE) != 0;
  armed.store(false);
  std::wcsncpy(temporaryPath, path, sizeof temporaryPath / sizeof temporaryPath[0] - 1);
  armed.store(true);
}

void forgetOnInterrupt() { armed.store(false); }

}  // namespace host
