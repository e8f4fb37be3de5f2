// Whether a file is a D88 image at all, as every verb judges it before it reads a file of it: it
// is one where some disk header is plausible (checkDisk), or where some file of some disk can be
// written from it whatever its headers claim. Where it is none, one line says what a D88 image
// would hold and what the file holds instead; the warnings of its disks would describe disks
// that are not there, and no verb gives them.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_tree.h"
#include "walk_buffers.h"

namespace d88 {

struct ImageJudgement {
  static constexpr int32_t kTextCapacity = 128;
  bool isImage = false;
  // Where it is none: "its first disk header claims 544,498,024 bytes in a file of 45,895".
  char whyNot[kTextCapacity] = {};
};

// Judges the image the reader has open, by the file the reader holds, its disks read by their
// file systems (d88extract's, or FAT12 where a disk shows it); leaves no disk current.
ImageJudgement judgeImage(image::D88Image& reader, walk::WalkBuffers& buffers,
                          fat12::TreeBuffers& tree);

}  // namespace d88
