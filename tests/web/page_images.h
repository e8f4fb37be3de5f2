// The images the page's tests open, built by the project's builder: one with every kind of file
// the page must show and save (names taken twice, escaped and decoded, a file cut short, one that
// cannot be read, disks the scan finds again), and a file that is no image.
#pragma once

#include "d88_builder.h"

namespace support {

Bytes pageTestImage();
Bytes notAnImage();

}  // namespace support
