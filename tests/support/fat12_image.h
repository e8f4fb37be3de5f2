// A small FAT12 volume built byte by byte, for the fuzz seeds and the tests that need one without
// mtools: a 720 KB disk's parameter block, its FATs, a root directory with a long name, a folder
// and files whose chains run through the FAT.
#pragma once

#include "d88_builder.h"

namespace support {

// Sets FAT12 entry n to value in the FAT that starts at byte fatOffset of a raw image.
void setFat12Entry(Bytes& raw, size_t fatOffset, int n, int value);

// The raw 720 KB image (512-byte sectors, 9 a track, 2 heads, 80 cylinders).
Bytes smallFat12RawImage();

// The same as a D88 disk.
Bytes smallFat12Disk();

}  // namespace support
