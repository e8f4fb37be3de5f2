#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "host_file.h"
#include "host_name.h"

namespace tool {

std::FILE* createHostFile(const char* hostName) {
  if (!isHostFileName(hostName)) return nullptr;
  // A link under the name is opened as itself, never followed, and nothing is truncated before
  // the name is known to stand for a plain file.
  const HANDLE handle =
      ::CreateFileA(hostName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION information;
  const DWORD notPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & notPlain) != 0 || !::SetEndOfFile(handle)) {
    ::CloseHandle(handle);
    return nullptr;
  }
  const int descriptor =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(descriptor, "wb");
  if (file == nullptr) {
    ::_close(descriptor);
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace tool
