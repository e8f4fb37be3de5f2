#include <io.h>
#include <windows.h>

#include <cerrno>

#include "positionable_file.h"
#include "program_arguments.h"
#include "windows_file_identity.h"

namespace platform {

namespace {
constexpr int kWidePathCapacity = 32768;  // the longest path the system takes, and its end
}  // namespace

std::FILE* openPositionableFile(const char* path, FileIdentity& identity, int64_t& regularSize) {
  // The path in the code page of the program's arguments.
  wchar_t wide[kWidePathCapacity];
  if (!argumentTextAsWide(path, wide, kWidePathCapacity)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::FILE* file = ::_wfopen(wide, L"rb");
  if (file == nullptr) {
    // The C library says "permission denied" of a directory; it is one.
    const DWORD attributes = ::GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
    }
    return nullptr;
  }
  // Only a file on a disk can be positioned; a pipe or a console cannot.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &information)) {
    std::fclose(file);
    errno = ESPIPE;  // a pipe or a console
    return nullptr;
  }
  identity = identityOf(information);
  regularSize = static_cast<int64_t>((static_cast<uint64_t>(information.nFileSizeHigh) << 32) |
                                     information.nFileSizeLow);
  return file;
}

size_t readAt(std::FILE* file, int64_t position, unsigned char* buffer, size_t size,
              bool& failed) {
  if (::_fseeki64(file, position, SEEK_SET) != 0) {
    failed = true;
    return 0;
  }
  const size_t got = std::fread(buffer, 1, size, file);
  if (std::ferror(file)) {
    failed = true;
    std::clearerr(file);
  }
  return got;
}

}  // namespace platform
