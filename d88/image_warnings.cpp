/*
 * Compares disk headers and the end of the image with the file's size, and records what does not
 * fit as warnings. checkDisk works on the reader's current disk, so one must be selected first;
 * its verdict is separate from its warnings, because some findings leave a disk plausible.
 * checkImage needs only the disk count and where the last disk ends. Both append to the caller's
 * Warnings, which keeps the first kRoom and counts the rest.
 */
#include "image_warnings.h"

#include <cstdio>

#include "d88_records.h"

namespace d88 {

namespace {

constexpr int32_t kHeaderSize = image::D88DiskHeader::kSize;  // 688
constexpr int32_t kKnownMedia[] = {0x00, 0x10, 0x20, 0x30, 0x40};

bool knownMedia(int32_t media) {
  for (const int32_t known : kKnownMedia) {
    if (media == known) return true;
  }
  return false;
}

}  // namespace

void Warnings::add(const char* code, const char* format, int64_t first, int64_t second) {
  if (count == kRoom) {
    ++more;
    return;
  }
  Warning& warning = items[count++];
  warning.code = code;
  // Both values are passed as long long whatever the format uses, so its conversions have to be of
  // the %lld or %llx kind; a value without a conversion is ignored.
  std::snprintf(warning.text, sizeof warning.text, format, static_cast<long long>(first),
                static_cast<long long>(second));
}

void Warnings::addText(const char* code, const char* text) {
  if (count == kRoom) {
    ++more;
    return;
  }
  Warning& warning = items[count++];
  warning.code = code;
  // The text goes through %s so that a percent sign inside it is printed and not taken for a
  // conversion.
  std::snprintf(warning.text, sizeof warning.text, "%s", text);
}

namespace {

// An entry equal to the size still passes: with a size of 1,000, 1,000 is inside and 1,001 is
// outside.
bool outsideDisk(int32_t entry, int32_t size) { return entry < 0 || entry > size; }

}  // namespace

int32_t tracksOutsideDisk(const image::D88Image& reader) {
  int32_t outside = 0;
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    if (outsideDisk(reader.trackEntry(t), reader.currentDiskSize())) ++outside;
  }
  return outside;
}

bool checkDisk(image::D88Image& reader, int64_t fileSize, Warnings& warnings) {
  // Held in 64 bits so that offset + size below cannot overflow.
  const int64_t offset = reader.currentDiskOffset();
  const int64_t size = reader.currentDiskSize();
  bool plausible = true;
  if (size < kHeaderSize) {
    warnings.add("size-below-header", "its size, %lld, is less than its %lld-byte header", size,
                 kHeaderSize);
    plausible = false;
  }
  // A disk of 5,000 bytes at offset 1,000 in a file of 4,000 runs 2,000 bytes past the end. This
  // alone does not make it implausible; the return at the end weighs it against backed.
  const bool beyondFile = fileSize >= 0 && offset + size > fileSize;
  if (beyondFile) {
    warnings.add("size-beyond-file", "it runs %lld bytes past the end of the file",
                 offset + size - fileSize);
  }
  if (!knownMedia(reader.mediaType())) {
    warnings.add("unknown-media", "its media byte 0x%02llx is no known type", reader.mediaType());
  }

  int32_t beyond = 0;
  int32_t overlapping = 0;
  int32_t present = 0;
  int32_t backed = 0;  // present tracks whose first sector record the file holds
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    const int32_t entry = reader.trackEntry(t);
    // An entry of 0 means no track, so a blank disk passes through this loop without a finding.
    if (entry == 0) continue;
    // An entry outside the disk is counted once, here, and takes no part in the overlap and
    // presence counts.
    if (outsideDisk(entry, static_cast<int32_t>(size))) {
      ++beyond;
      continue;
    }
    bool shared = entry < kHeaderSize;
    // Only earlier tracks are compared, so of two tracks with one start the later alone is
    // counted.
    for (int32_t u = 0; u < t && !shared; ++u) shared = reader.trackEntry(u) == entry;
    if (shared) ++overlapping;
    if (!reader.trackPresent(t)) continue;
    ++present;
    const int64_t start = reader.trackStart(t);
    // The whole sector header has to lie within the file. With the file's size unknown, every
    // present track counts as backed.
    if (fileSize < 0 || start + image::D88SectorHeader::kSize <= fileSize) ++backed;
  }
  if (beyond > 0) {
    warnings.add("tracks-outside-disk", "%lld track entries point outside the disk", beyond);
    plausible = false;
  }
  if (overlapping > 0) {
    warnings.add("tracks-overlapping",
                 "%lld track entries point into its header or where another track starts",
                 overlapping);
  }
  // The test on present keeps a disk without tracks from being warned about.
  if (present > 0 && backed == 0) {
    warnings.add("no-sector-records", "no sector record stands behind its track table");
  }
  // A disk cut short by the end of the file is still a disk where its tracks begin in the file.
  return plausible && (!beyondFile || backed > 0);
}

void checkImage(int32_t disks, int64_t lastDiskEnd, int64_t fileSize, Warnings& warnings) {
  if (fileSize < 0 || disks == 0) return;
  const int64_t end = lastDiskEnd;
  if (end < 0 || end >= fileSize) return;
  // A further disk is reported only where the scan stopped at its limit and what is left could
  // hold a header: 688 bytes after disk 64 count as a disk, 687 as stray bytes.
  if (disks == image::D88Image::kMaxDisks && fileSize - end >= kHeaderSize) {
    warnings.add("more-than-64-disks",
                 "a 65th disk at offset %lld is never read: an image holds at most 64", end);
  } else {
    warnings.add("bytes-after-last-disk", "%lld bytes after the last disk are never read",
                 fileSize - end);
  }
}

}  // namespace d88
