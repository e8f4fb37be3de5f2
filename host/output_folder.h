// Folders that d88 extract creates files in, held open so that everything is created through
// them: never through a path that a link could lead elsewhere. A file is written whole under a
// temporary name in its folder, then claimed under its final name without ever replacing a file
// unless asked; a file cut off by an error or a signal leaves no temporary file behind.
//
// Errors are the system's error numbers (errno values, also on Windows); 0 is success.
#pragma once

#include <cstdint>

#include "file_identity.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

// What a failure to open a folder because of what stands under its name reports.
constexpr int kNotAFolder = -1;  // a link, or anything but a directory
// What a new file reports where every temporary name it tried in its folder was taken.
constexpr int kNoTemporaryName = -2;

constexpr int32_t kTemporaryNameCapacity = 48;

#ifdef _WIN32
constexpr int32_t kFolderPathCapacity = 4096;  // in UTF-16 code units, terminated
#endif

struct Folder {
#ifdef _WIN32
  // In the long form (\\?\C:\..., \\?\UNC\...), which no length limit of old paths cuts;
  // ends in a backslash.
  wchar_t path[kFolderPathCapacity] = {};
  int32_t length = 0;
  // Held open sharing no right to delete or rename it: while it is held nothing can take the
  // folder's place, a junction least of all, so that the path keeps leading to it.
  HANDLE handle = nullptr;
#else
  int descriptor = -1;
#endif
  bool isOpen() const;
};

// A file being written under a temporary name in a folder.
struct NewFile {
#ifdef _WIN32
  HANDLE handle = INVALID_HANDLE_VALUE;
#else
  int descriptor = -1;
#endif
  char temporaryName[kTemporaryNameCapacity] = {};
  platform::FileIdentity identity;
};

// What stands under a name in a folder, looked at without following a link.
struct NameInFolder {
  bool exists = false;
  bool plainFile = false;  // a regular file, not a link, directory or device
  // A plain file the user may open for writing, as far as the system tells without opening it:
  // not on a read-only file system, not read-only to the user.
  bool writable = false;
  // The name reaches a file of another name, by an alias the system keeps for it (an 8.3 short
  // name on Windows): the name belongs to that file, and is taken.
  bool reachesAnotherName = false;
  platform::FileIdentity identity;
};

// Makes the folder at path and every missing parent; an existing directory is fine.
int makeFolderPath(const char* path);
// Opens the folder at path (the user's own choice, so a link to a folder is followed).
int openFolder(const char* path, Folder& folder);
// Opens the folder name inside parent, making it when missing unless told not to (then ENOENT).
// A link or anything other than a directory under the name is refused with kNotAFolder.
int openSubfolder(const Folder& parent, const char* name, Folder& folder, bool makeMissing = true);
void closeFolder(Folder& folder);

// Creates a new, empty file in folder: on Linux with no name at all where the file system
// makes one, so that nothing is left of it however the process ends; else under a temporary
// name of its own, exclusively, which a SIGINT, SIGTERM or SIGHUP removes before the process
// ends until the file is claimed or discarded.
int createNewFile(const Folder& folder, NewFile& file);
int writeNewFile(NewFile& file, const unsigned char* bytes, int32_t count);
// A date and time of day in the local time of this machine, as a file system of old disks keeps
// a file's modification time.
struct LocalTime {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;    // 1 to 31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};
// Gives the new file the modification time, before it is claimed.
int setNewFileTime(NewFile& file, const LocalTime& time);
// Removes the file and its temporary name; nothing is left of it.
void discardNewFile(const Folder& folder, NewFile& file);
// Closes the file and gives it the final name. Without replace, a name that exists already is
// never replaced: EEXIST, and the file stays as it was, to be claimed under another name. With
// replace, a file under the name is replaced at once.
int claimNewFile(const Folder& folder, NewFile& file, const char* name, bool replace);

NameInFolder lookAt(const Folder& folder, const char* name);
// The same for a name in the bytes d88extract gives the system as they are (on Windows, in the
// active ANSI code page), not as UTF-8.
NameInFolder lookAtHostName(const Folder& folder, const char* hostName);

// Whether the user may make new files in the folder, as far as the system tells without making
// one (on Windows: always taken as yes).
bool folderWritable(const Folder& folder);

#ifdef _WIN32
// Whether two paths end in one name, as the system compares names (in any letter case): the
// check that a file was reached under the name asked, not by its short alias.
bool sameLastComponent(const wchar_t* a, const wchar_t* b);
#endif

}  // namespace host
