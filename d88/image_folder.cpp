/*
 * Derives an output folder's path from an image's path and opens the folder a run writes into.
 * openRunFolder uses the path it was given or has folderNamedAfterImage build one in the caller's
 * buffer, then creates the folder or, in a dry run, only looks for it.
 */
#include "image_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "verb_messages.h"
#include "written_name.h"

namespace d88 {

namespace {

// Whether the first length bytes of name are dots alone: "", ".", "..", which name no folder of
// their own, and longer runs, which Windows takes for them.
bool onlyDots(const char* name, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (name[i] != '.') return false;
  }
  return true;
}

}  // namespace

bool folderNamedAfterImage(const char* image, char (&path)[kFolderPathCapacity]) {
  const char* base = image;
  // The last separator wins: a/b/game.d88 leaves base at game.d88.
  for (const char* p = image; *p != '\0'; ++p) {
    if (*p == '/' || (kHostRules == HostRules::Windows && (*p == '\\' || *p == ':'))) base = p + 1;
  }
  const char* dot = std::strrchr(base, '.');
  const auto stem = static_cast<int32_t>(dot != nullptr ? dot - base : 0);
  int written = 0;
  // game.d88 gives game; a name with no dot, one ending in its dot, or .d88, whose stem is empty,
  // takes _files instead.
  if (dot != nullptr && dot[1] != '\0' && !onlyDots(base, stem)) {
    written = std::snprintf(path, sizeof path, "%.*s", static_cast<int>(stem), base);
  } else {
    written = std::snprintf(path, sizeof path, "%s_files", *base != '\0' ? base : "image");
  }
  // snprintf returns the length it needed, so a result equal to the capacity already means a cut
  // path.
  return written >= 0 && written < static_cast<int>(sizeof path);
}

bool openRunFolder(const char* image, const char* asked, bool dryRun,
                   char (&named)[kFolderPathCapacity], const char*& path, host::Folder& folder) {
  path = asked;
  if (path == nullptr) {
    if (!folderNamedAfterImage(image, named)) {
      openFailure(image, ENAMETOOLONG);
      return false;
    }
    // path now points into the caller's buffer, so named has to live as long as path is used.
    path = named;
  }
  int error = 0;
  if (dryRun) {
    error = host::openFolder(path, folder);
    if (error == ENOENT) error = 0;
  } else {
    error = host::makeFolderPath(path);
    if (error == 0) error = host::openFolder(path, folder);
  }
  if (error == 0) return true;
  openFailure(path, error);
  return false;
}

}  // namespace d88
