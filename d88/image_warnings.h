// What the verbs warn of where an image is not what it claims: a disk whose header does not fit
// the file, bytes that no disk holds, or a file that does not look like a D88 image at all.
// d88 info reports them, and any of them makes it end with status 2; d88 extract says them on
// standard error.
#pragma once

#include <cstdint>

#include "d88_image.h"

namespace d88 {

struct Warning {
  static constexpr int32_t kTextCapacity = 160;
  const char* code = "";  // stable, for scripts: "size-beyond-file", ...
  char text[kTextCapacity] = {};
};

// A few warnings, in the order they were found; those past the room are counted only.
struct Warnings {
  static constexpr int32_t kRoom = 8;
  Warning items[kRoom];
  int32_t count = 0;
  int32_t more = 0;

  void clear() { count = more = 0; }
  void add(const char* code, const char* format, int64_t first = 0, int64_t second = 0);
  void addText(const char* code, const char* text);
  int32_t total() const { return count + more; }
};

// fileSize is -1 where the system cannot tell it (a device): no check then needs it.

// Checks the current disk's header against the file: its size beyond the end of the file or
// below its header, a media byte of no known type, track entries beyond its size or where
// another track or its own header is, and a track table that no sector record stands behind.
// Returns whether the disk is plausible: its size at least a header, every track entry 0 or
// within its size (a blank disk is plausible), and the disk within the file or, where the end
// of the file cuts it short, some track starting in the file.
bool checkDisk(image::D88Image& reader, int64_t fileSize, Warnings& warnings);

// The current disk's track entries that point outside it: negative, or beyond its size.
int32_t tracksOutsideDisk(const image::D88Image& reader);

// Checks an image as a whole once its disks were checked (the last of them ending at
// lastDiskEnd): bytes after the last disk, and a disk beyond the 64th that is never read.
void checkImage(int32_t disks, int64_t lastDiskEnd, int64_t fileSize, Warnings& warnings);

// The code of the warning that says the file is no D88 image (image_judgement.h).
constexpr const char* kNotD88Code = "not-a-d88-image";

}  // namespace d88
