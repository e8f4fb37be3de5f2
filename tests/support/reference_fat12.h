// A plain reading of FAT12 over the bytes of a raw image, written apart from the product's and as
// simply as it can be: the parameter block, the root directory and every folder below it, long
// names, and each file's bytes along its chain. The reference the FAT12 reader is held to.
#pragma once

#include <string>
#include <vector>

#include "d88_builder.h"

namespace support {

struct ReferenceFat12File {
  std::string path;  // the folders and the name, by long name where one holds, "/" between
  Bytes bytes;       // what its chain holds, up to its size or the first damage
  bool whole = false;
};

// The files of the raw image's volume, in the order of the walk; none where its parameter block
// describes no FAT12 volume.
std::vector<ReferenceFat12File> referenceFat12Files(const Bytes& raw);

}  // namespace support
