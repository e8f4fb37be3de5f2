// The folder a verb writes an image's files into where the user names none: named after the
// image, beside where the verb runs.
#pragma once

#include <cstdint>

namespace d88 {

constexpr int32_t kFolderPathCapacity = 4096;

// The image's file name without its extension, or with "_files" after it where it has none or
// where the name before it is dots alone, so that the folder never takes the image's own name
// nor means a folder that is there already. False when the name does not fit.
bool folderNamedAfterImage(const char* image, char (&path)[kFolderPathCapacity]);

}  // namespace d88
