// The images the page's tests open, built by the project's builder: one with every kind of file
// the page must show and save (names taken twice, escaped and decoded, one with a control byte, a
// file cut short, one that cannot be read, text in code page 932, disks the scan finds again), one
// of 4,096 files, one of FAT12 with folders, and a file that is no image.
#pragma once

#include "d88_builder.h"

namespace support {

Bytes pageTestImage();
Bytes manyFilesImage();
Bytes fat12PageImage();
Bytes notAnImage();

}  // namespace support
