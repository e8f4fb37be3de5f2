#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "host_file.h"
#include "host_name.h"
#include "program_arguments.h"
#include "windows_file_identity.h"

namespace host {

namespace {

constexpr DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kWidePathCapacity = 32768;

HostFile refused(HANDLE handle, WriteOutcome reason) {
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  HostFile none;
  none.refusal = reason;
  return none;
}

// What stands under an open handle: Written where it is a plain file on a disk that none of
// the guarded files is, else why it is refused. Fills information.
WriteOutcome checkOpened(HANDLE handle, const GuardedFiles& guarded,
                         BY_HANDLE_FILE_INFORMATION& information) {
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & kNotPlain) != 0) {
    return WriteOutcome::NotAPlainFile;
  }
  return guarded.refusalFor(platform::identityOf(information));
}

}  // namespace

platform::FileIdentity regularFileOf(int descriptor) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & kNotPlain) != 0) {
    return platform::FileIdentity();
  }
  return platform::identityOf(information);
}

platform::FileIdentity regularFileAt(const char* path) {
  // A path from the command line, in the code page of the program's arguments.
  static wchar_t wide[kWidePathCapacity];
  if (!platform::argumentTextAsWide(path, wide, kWidePathCapacity)) return platform::FileIdentity();
  const HANDLE look = ::CreateFileW(wide, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (look == INVALID_HANDLE_VALUE) return platform::FileIdentity();
  BY_HANDLE_FILE_INFORMATION information;
  const bool plain = ::GetFileType(look) == FILE_TYPE_DISK &&
                     ::GetFileInformationByHandle(look, &information) &&
                     (information.dwFileAttributes & kNotPlain) == 0;
  ::CloseHandle(look);
  return plain ? platform::identityOf(information) : platform::FileIdentity();
}

HostFile openHostFile(const char* hostName, const GuardedFiles& guarded) {
  if (!isHostFileName(hostName)) return refused(INVALID_HANDLE_VALUE, WriteOutcome::NameRefused);
  // Looked at before anything opens it for writing: its attributes and file index, queried
  // through a handle without write access that opens a link as itself and a directory too.
  BY_HANDLE_FILE_INFORMATION before;
  const HANDLE look = ::CreateFileA(hostName, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr);
  const bool existed = look != INVALID_HANDLE_VALUE;
  if (existed) {
    const WriteOutcome seen = checkOpened(look, guarded, before);
    ::CloseHandle(look);
    if (seen != WriteOutcome::Written) return refused(INVALID_HANDLE_VALUE, seen);
  }

  // Opened without truncating; a link under the name is opened as itself, never followed.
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
  // Checked again on what was opened: the file looked at, if there was one, still plain and
  // none of the guarded files. A file swapped in between is left as it is.
  BY_HANDLE_FILE_INFORMATION opened;
  const WriteOutcome check = checkOpened(handle, guarded, opened);
  if (check != WriteOutcome::Written) return refused(handle, check);
  if (existed && !platform::identityOf(opened).sameFileAs(platform::identityOf(before))) {
    return refused(handle, WriteOutcome::NotAPlainFile);
  }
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
  HostFile host;
  host.file = file;
  return host;
}

}  // namespace host
