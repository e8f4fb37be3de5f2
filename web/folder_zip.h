// The page's zip of an image: every file and folder d88 extract wrote into a folder, each under
// the image's own folder name, as d88 extract names it, and the problems d88 extract said, where
// it said any, as PROBLEMS.txt beside them.
#pragma once

#include <cstdint>

#include "zip_writer.h"

namespace web {

constexpr const char* kProblemsName = "PROBLEMS.txt";

// Is told of each file put in the zip.
using ZipProgress = void (*)(int32_t filesDone);

// Adds to zip, already started, every file and folder under folder, each under top/ its path,
// and top/PROBLEMS.txt holding problems where that is not empty. Returns the files added, or -1
// where one could not be read or the zip has no room for it.
int32_t zipFolder(const char* folder, const char* top, const char* problems, ZipWriter& zip,
                  ZipProgress progress);

// The bytes of a file d88 extract wrote, read whole into storage of the zip's, until the next
// call; none where it cannot be read.
const unsigned char* readWrittenFile(const char* path, int32_t& size);

}  // namespace web
