#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "host_file.h"
#include "host_name.h"
#include "windows_file_identity.h"

namespace tool {

namespace {

HostFile refused(HANDLE handle, WriteOutcome reason) {
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  HostFile none;
  none.refusal = reason;
  return none;
}

}  // namespace

HostFile openHostFile(const char* hostName, const d88::FileIdentity& imageFile) {
  if (!isHostFileName(hostName)) return refused(INVALID_HANDLE_VALUE, WriteOutcome::NameRefused);
  // A link under the name is opened as itself, never followed, and nothing is truncated before
  // the name is known to stand for a plain file other than the image.
  const HANDLE handle =
      ::CreateFileA(hostName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A directory under the name answers "access denied" to an open for writing.
    const DWORD attributes = ::GetFileAttributesA(hostName);
    const bool occupied = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return refused(handle, occupied ? WriteOutcome::NotAPlainFile : WriteOutcome::CannotOpen);
  }
  BY_HANDLE_FILE_INFORMATION information;
  const DWORD notPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & notPlain) != 0) {
    return refused(handle, WriteOutcome::NotAPlainFile);
  }
  if (d88::identityOf(information).sameFileAs(imageFile)) return refused(handle, WriteOutcome::TheImage);
  if (!::SetEndOfFile(handle)) return refused(handle, WriteOutcome::CannotOpen);

  const int descriptor =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) return refused(handle, WriteOutcome::CannotOpen);
  std::FILE* file = ::_fdopen(descriptor, "wb");
  if (file == nullptr) {
    ::_close(descriptor);
    return refused(INVALID_HANDLE_VALUE, WriteOutcome::CannotOpen);
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  HostFile opened;
  opened.file = file;
  return opened;
}

}  // namespace tool
