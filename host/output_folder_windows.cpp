#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

#include "interrupt_cleanup.h"
#include "output_folder.h"
#include "program_arguments.h"
#include "windows_file_identity.h"

namespace host {

namespace {

constexpr DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kTemporaryNameAttempts = 100;
constexpr int32_t kLongestComponent = 255;  // UTF-16 code units in a name
constexpr int32_t kFullPathCapacity = kFolderPathCapacity + kTemporaryNameCapacity;

// The system's reason as the errno value that says the same.
int errorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

int lastError() { return errorNumber(::GetLastError()); }

// Text in the given code page as UTF-16 into wide, after the `at` units already there. UTF-8
// that is not well-formed is refused; bytes of the ANSI code page are taken as the system's own
// ANSI calls take them, d88extract's open among them, also those that are no character of it.
bool widen(UINT codePage, const char* text, wchar_t* wide, int32_t at, int32_t capacity) {
  const DWORD flags = codePage == CP_ACP ? 0 : MB_ERR_INVALID_CHARS;
  const int length = ::MultiByteToWideChar(codePage, flags, text, -1, wide + at, capacity - at);
  return length > 0;
}

// The full path of name in folder (a name written as UTF-8, or in the given code page).
bool pathIn(const Folder& folder, const char* name, wchar_t (&path)[kFullPathCapacity],
            UINT codePage = CP_UTF8) {
  std::wmemcpy(path, folder.path, static_cast<size_t>(folder.length));
  return widen(codePage, name, path, folder.length, kFullPathCapacity);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full path of path in the long form, into full: the folders of a relative path made
// absolute, "." and ".." taken away, and "\\?\" (or "\\?\UNC\" for a share) in front. Also
// how many units the root takes (the drive or the share and its backslash), which is never
// made. False when it does not fit.
bool longForm(const wchar_t* path, wchar_t (&full)[kFolderPathCapacity], int32_t& root) {
  constexpr wchar_t kLocal[] = L"\\\\?\\";
  constexpr wchar_t kShare[] = L"\\\\?\\UNC\\";
  if (std::wcsncmp(path, kLocal, 4) == 0) {
    // Already in the long form.
    if (std::wcslen(path) >= kFolderPathCapacity) return false;
    std::wcscpy(full, path);
  } else {
    wchar_t absolute[kFolderPathCapacity];
    const DWORD length = ::GetFullPathNameW(path, kFolderPathCapacity, absolute, nullptr);
    if (length == 0 || length >= kFolderPathCapacity) return false;
    const bool share = isSeparator(absolute[0]) && isSeparator(absolute[1]);
    const wchar_t* prefix = share ? kShare : kLocal;
    const wchar_t* rest = share ? absolute + 2 : absolute;
    if (std::wcslen(prefix) + std::wcslen(rest) >= kFolderPathCapacity) return false;
    std::wcscpy(full, prefix);
    std::wcscat(full, rest);
  }
  // The root: "\\?\C:\", or "\\?\UNC\server\share\".
  const bool share = std::wcsncmp(full, kShare, 8) == 0;
  int32_t separators = share ? 6 : 4;
  root = 0;
  for (; full[root] != L'\0' && separators > 0; ++root) {
    if (isSeparator(full[root])) --separators;
  }
  return true;
}

// Holds the folder at path (in the long form) open, after a check on the handle itself that it
// is a directory, and with plainOnly not a junction or a link: nothing can take its place once
// it is held.
int holdFolder(const wchar_t* path, Folder& folder, bool plainOnly) {
  const size_t length = std::wcslen(path);
  if (length + 2 >= kFolderPathCapacity) return ENAMETOOLONG;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (plainOnly ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE handle = ::CreateFileW(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  BY_HANDLE_FILE_INFORMATION information;
  int refusal = 0;
  if (!::GetFileInformationByHandle(handle, &information)) {
    refusal = lastError();
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    refusal = plainOnly ? kNotAFolder : ENOTDIR;
  } else if (plainOnly && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    refusal = kNotAFolder;
  }
  if (refusal != 0) {
    ::CloseHandle(handle);
    return refusal;
  }
  std::wmemcpy(folder.path, path, length + 1);
  folder.length = static_cast<int32_t>(length);
  if (!isSeparator(folder.path[folder.length - 1])) folder.path[folder.length++] = L'\\';
  folder.path[folder.length] = L'\0';
  folder.handle = handle;
  return 0;
}

}  // namespace

bool Folder::isOpen() const { return handle != nullptr; }

int makeFolderPath(const char* path) {
  wchar_t wide[kFolderPathCapacity];
  if (!platform::argumentTextAsWide(path, wide, kFolderPathCapacity)) return ENAMETOOLONG;
  if (wide[0] == L'\0') return ENOENT;
  wchar_t full[kFolderPathCapacity];
  int32_t root = 0;
  if (!longForm(wide, full, root)) return ENAMETOOLONG;
  // A component longer than the system takes is refused before any folder of the path is made.
  const auto length = static_cast<int32_t>(std::wcslen(full));
  for (int32_t i = root, start = root; i <= length; ++i) {
    if (!isSeparator(full[i]) && full[i] != L'\0') continue;
    if (i - start > kLongestComponent) return ENAMETOOLONG;
    start = i + 1;
  }
  // Each parent in turn after the root, then the folder itself; one that exists is passed.
  DWORD lastFailure = ERROR_SUCCESS;
  for (int32_t i = root; i <= length; ++i) {
    if (!isSeparator(full[i]) && full[i] != L'\0') continue;
    if (i == root || isSeparator(full[i - 1])) continue;
    const wchar_t kept = full[i];
    full[i] = L'\0';
    lastFailure = ::CreateDirectoryW(full, nullptr) ? ERROR_SUCCESS : ::GetLastError();
    full[i] = kept;
  }
  const DWORD attributes = ::GetFileAttributesW(full);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 0;
  }
  return lastFailure == ERROR_SUCCESS || lastFailure == ERROR_ALREADY_EXISTS
             ? ENOTDIR
             : errorNumber(lastFailure);
}

int openFolder(const char* path, Folder& folder) {
  wchar_t wide[kFolderPathCapacity];
  if (!platform::argumentTextAsWide(path, wide, kFolderPathCapacity)) return ENAMETOOLONG;
  wchar_t full[kFolderPathCapacity];
  int32_t root = 0;
  if (!longForm(wide, full, root)) return ENAMETOOLONG;
  // The user's own choice: a link to a folder is followed.
  return holdFolder(full, folder, false);
}

int openSubfolder(const Folder& parent, const char* name, Folder& folder, bool makeMissing) {
  wchar_t path[kFullPathCapacity];
  if (!pathIn(parent, name, path)) return ENAMETOOLONG;
  if (makeMissing && !::CreateDirectoryW(path, nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return lastError();
  }
  // A junction or a symbolic link could lead anywhere: only a plain directory is taken.
  return holdFolder(path, folder, true);
}

void closeFolder(Folder& folder) {
  if (folder.handle != nullptr) ::CloseHandle(folder.handle);
  folder.handle = nullptr;
  folder.length = 0;
  folder.path[0] = L'\0';
}

int createNewFile(const Folder& folder, NewFile& file) {
  static unsigned serial = 0;
  wchar_t path[kFullPathCapacity];
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::snprintf(file.temporaryName, sizeof file.temporaryName, ".d88-%lu-%u.part",
                  ::GetCurrentProcessId(), serial++);
    if (!pathIn(folder, file.temporaryName, path)) return ENAMETOOLONG;
    removeOnInterrupt(path);
    // Open with the right to be deleted by anyone, so that an interrupt can remove it.
    file.handle = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle != INVALID_HANDLE_VALUE) break;
    forgetOnInterrupt();
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return errorNumber(error);
  }
  if (file.handle == INVALID_HANDLE_VALUE) return kNoTemporaryName;
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileInformationByHandle(file.handle, &information)) {
    file.identity = platform::identityOf(information);
  }
  return 0;
}

int writeNewFile(NewFile& file, const unsigned char* bytes, int32_t count) {
  auto left = static_cast<DWORD>(count);
  while (left > 0) {
    DWORD written = 0;
    if (!::WriteFile(file.handle, bytes, left, &written, nullptr)) return lastError();
    if (written == 0) return EIO;
    bytes += written;
    left -= written;
  }
  return 0;
}

int setNewFileTime(NewFile& file, const LocalTime& time) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME universal = {};
  FILETIME written = {};
  // As the local rules have it on that day, daylight saving included.
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) ||
      !::SystemTimeToFileTime(&universal, &written)) {
    return lastError();
  }
  return ::SetFileTime(file.handle, nullptr, &written, &written) ? 0 : lastError();
}

void discardNewFile(const Folder& folder, NewFile& file) {
  if (file.handle != INVALID_HANDLE_VALUE) ::CloseHandle(file.handle);
  file.handle = INVALID_HANDLE_VALUE;
  wchar_t path[kFullPathCapacity];
  if (pathIn(folder, file.temporaryName, path)) ::DeleteFileW(path);
  forgetOnInterrupt();
}

int claimNewFile(const Folder& folder, NewFile& file, const char* name, bool replace) {
  if (file.handle != INVALID_HANDLE_VALUE) {
    const bool closed = ::CloseHandle(file.handle) != 0;
    file.handle = INVALID_HANDLE_VALUE;
    if (!closed) return lastError();
  }
  wchar_t from[kFullPathCapacity];
  wchar_t to[kFullPathCapacity];
  if (!pathIn(folder, file.temporaryName, from) || !pathIn(folder, name, to)) {
    return ENAMETOOLONG;
  }
  // Without MOVEFILE_REPLACE_EXISTING, a name that exists is never replaced.
  if (!::MoveFileExW(from, to, replace ? MOVEFILE_REPLACE_EXISTING : 0)) return lastError();
  forgetOnInterrupt();
  return 0;
}

namespace {

// What stands under name, in the code page given, in folder.
NameInFolder lookAtName(const Folder& folder, const char* name, UINT codePage);

}  // namespace

NameInFolder lookAt(const Folder& folder, const char* name) {
  return lookAtName(folder, name, CP_UTF8);
}

NameInFolder lookAtHostName(const Folder& folder, const char* hostName) {
  return lookAtName(folder, hostName, CP_ACP);
}

bool folderWritable(const Folder&) { return true; }

bool sameLastComponent(const wchar_t* a, const wchar_t* b) {
  const auto last = [](const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
      if (isSeparator(*p)) name = p + 1;
    }
    return name;
  };
  return ::CompareStringOrdinal(last(a), -1, last(b), -1, TRUE) == CSTR_EQUAL;
}

namespace {

// Whether the file a handle holds has, as the system reads its name back, the name of the path
// it was opened by, in any letter case: not where the path names it by a short alias. Where the
// system does not tell, taken as yes.
bool reachedUnderItsName(HANDLE handle, const wchar_t* path) {
  wchar_t reached[kFullPathCapacity];
  const DWORD length = ::GetFinalPathNameByHandleW(handle, reached, kFullPathCapacity,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  if (length == 0 || length >= kFullPathCapacity) return true;
  return sameLastComponent(reached, path);
}

NameInFolder lookAtName(const Folder& folder, const char* name, UINT codePage) {
  NameInFolder seen;
  wchar_t path[kFullPathCapacity];
  if (!pathIn(folder, name, path, codePage)) {
    seen.exists = true;  // a name the system cannot take is never written
    return seen;
  }
  // Looked at through a handle without write access that opens a link as itself.
  const HANDLE look = ::CreateFileW(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr);
  if (look == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    seen.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return seen;
  }
  seen.exists = true;
  seen.reachesAnotherName = !reachedUnderItsName(look, path);
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileType(look) == FILE_TYPE_DISK && ::GetFileInformationByHandle(look, &information)) {
    seen.identity = platform::identityOf(information);
    seen.plainFile = (information.dwFileAttributes & kNotPlain) == 0;
    seen.writable = seen.plainFile && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  }
  ::CloseHandle(look);
  return seen;
}

}  // namespace

}  // namespace host
