// The files d88 extract writes of an image into a new folder, each under its path, taken over the
// same reader and walk and with the same paths d88 info gives: what the page saves, one file or
// all of them as a zip.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "new_folder_paths.h"
#include "walk_buffers.h"

namespace web {

struct ExtractedFile {
  int32_t disk = 0;
  int32_t file = 0;            // its index in the disk's listing, as d88 info numbers it
  const char* path = nullptr;  // with its disk's folder
  const unsigned char* bytes = nullptr;
  int32_t size = 0;
  bool whole = false;  // else the bytes read of a file cut short
};

class FileSink {
 public:
  virtual ~FileSink() = default;
  // A file d88 extract writes; false ends the walk.
  virtual bool take(const ExtractedFile& file) = 0;
};

// Hands sink every file that d88 extract writes into a new folder, in its order: every file that
// reads at least in part, of every disk but those the scan finds again, under its path. Returns
// the number of files.
int32_t extractIntoNewFolder(image::D88Image& reader, walk::WalkBuffers& buffers,
                             d88::NewFolderPaths& paths, FileSink& sink);

}  // namespace web
