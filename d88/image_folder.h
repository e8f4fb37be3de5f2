// The folder a verb writes an image's files into where the user names none: named after the
// image, beside where the verb runs.
#pragma once

#include <cstdint>

#include "output_folder.h"

namespace d88 {

constexpr int32_t kFolderPathCapacity = 4096;

// The image's file name without its extension, or with "_files" after it where it has none or
// where the name before it is dots alone, so that the folder never takes the image's own name
// nor means a folder that is there already. False when the name does not fit.
bool folderNamedAfterImage(const char* image, char (&path)[kFolderPathCapacity]);

// Opens the folder a run writes into: the one asked for, taken whole, else the one named after
// the image (into named), its path in path; made with its parents, but in a dry run, which
// makes nothing and leaves a folder not there yet closed, as the run would make it new and
// empty. False after saying why it cannot be.
bool openRunFolder(const char* image, const char* asked, bool dryRun,
                   char (&named)[kFolderPathCapacity], const char*& path, host::Folder& folder);

}  // namespace d88
