// The disks a scan of an image found, by the offset it found each at, in its order. The scan goes
// from each disk to the next by its size field alone, so once it comes back to an offset it found
// a disk at before (a size of 0 finds the same disk, a negative one an earlier disk), it finds the
// same disks again, in the same order: no verb writes them twice.
#pragma once

#include <algorithm>
#include <cstdint>

#include "d88_image.h"

namespace d88 {

class DisksFound {
 public:
  // Notes that the scan found disk `disk` at offset, after disks 0 to disk - 1; returns the first
  // of them it found there, or disk itself where it found none there before.
  int32_t found(int32_t disk, int32_t offset) {
    offsets_[disk] = offset;
    return static_cast<int32_t>(std::find(offsets_, offsets_ + disk, offset) - offsets_);
  }

 private:
  int32_t offsets_[image::D88Image::kMaxDisks] = {};
};

}  // namespace d88
