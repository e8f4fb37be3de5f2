/*
 * Decides whether an open file is a D88 image and words the reason where it is not. judgeImage
 * first looks for a disk whose header checkDisk finds plausible; failing that, anyFileReadable
 * tries to read file data, through a FAT12 tree visitor or the directory walk, whichever suits the
 * disk. describeFirstDisk runs only when both have found nothing. All of them move the reader's
 * current disk, so a caller has to select its own again afterwards.
 */
#include "image_judgement.h"

#include <cinttypes>
#include <cstdio>

#include "d88_records.h"
#include "disk_file_system.h"
#include "disks_found.h"
#include "file_system_walk.h"
#include "image_warnings.h"

namespace d88 {

namespace {

constexpr int32_t kHeaderSize = image::D88DiskHeader::kSize;  // 688
constexpr int32_t kGroupedCapacity = 32;

// A count with its thousands grouped by commas: 544,498,024.
void grouped(int64_t value, char (&text)[kGroupedCapacity]) {
  // The longest result, a sign, 19 digits and 6 commas with the terminator, takes 27 characters
  // and fits the capacity of 32.
  char digits[kGroupedCapacity];
  const bool negative = value < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64_t, which
  // has no positive counterpart.
  const int length = std::snprintf(digits, sizeof digits, "%" PRIu64,
                                   negative ? 0 - static_cast<uint64_t>(value)
                                            : static_cast<uint64_t>(value));
  int32_t at = 0;
  if (negative) text[at++] = '-';
  for (int i = 0; i < length; ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: 45895 has three left at i = 2 and becomes 45,895.
    if (i > 0 && (length - i) % 3 == 0) text[at++] = ',';
    text[at++] = digits[i];
  }
  text[at] = '\0';
}

// Whether some file of a FAT12 volume can be written: the first sector of its first cluster can
// be read.
class FirstSectorRead final : public fat12::TreeVisitor {
 public:
  FirstSectorRead(image::D88Image& reader, const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : reader_(reader), volume_(volume), buffers_(buffers) {}
  void entry(const fat12::FolderPath&, const fat12::DirectoryEntry& entry) override {
    // One readable file settles the answer, so later entries cost no further reads. Folders and
    // empty files cannot settle it, having no file data to try.
    if (readable || entry.isDirectory() || entry.size == 0) return;
    // The cluster number comes from the disk and may be anything, so it is checked before it
    // becomes a sector number. Numbering starts at kFirstCluster, which is why the upper bound is
    // shifted by it.
    if (entry.firstCluster < fat12::kFirstCluster ||
        entry.firstCluster >= volume_.clusterCount() + fat12::kFirstCluster) {
      return;
    }
    // Only a full sector counts; a shorter read leaves readable false and the next file gets its
    // chance.
    readable = fat12::readLogicalSector(reader_, volume_, volume_.firstSectorOf(entry.firstCluster),
                                        buffers_.sector) == volume_.bytesPerSector;
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}
  bool readable = false;

 private:
  image::D88Image& reader_;
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
};

bool anyFat12FileReadable(image::D88Image& reader, const fat12::Volume& volume,
                          fat12::TreeBuffers& buffers) {
  if (!fat12::readFat(reader, volume, buffers)) return false;
  FirstSectorRead first(reader, volume, buffers);
  char label[fat12::kShortNameCapacity];
  fat12::walkTree(reader, volume, buffers, first, label);
  return first.readable;
}

// Whether some file of some disk the scan found first can be written: something of its first
// sector can be read.
bool anyFileReadable(image::D88Image& reader, walk::WalkBuffers& buffers,
                     fat12::TreeBuffers& tree) {
  DisksFound disksFound;
  bool readable = false;
  for (int32_t index = 0; index < reader.diskCount() && !readable; ++index) {
    if (!reader.selectDisk(index)) continue;
    // An answer below index means the scan met this disk before, under a lower number; it was
    // tried then, and trying it again could not change the result.
    if (disksFound.found(index, reader.currentDiskOffset()) < index) continue;
    reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
    const file_systems::DiskFileSystem fileSystem =
        file_systems::recogniseDisk(reader, file_systems::FileSystemChoice());
    // A FAT12 disk is judged by its own tree alone; the directory walk below is for disks without
    // such a volume.
    if (fileSystem.volumeFound) {
      readable = anyFat12FileReadable(reader, fileSystem.volume, tree);
      continue;
    }
    walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
      // The flag is only ever set here, so an unreadable entry after a readable one does not undo
      // the answer.
      if (walk::firstChunkRead(entry)) readable = true;
    });
  }
  return readable;
}

// What the first disk header claims that no D88 image holds.
void describeFirstDisk(image::D88Image& reader, char (&text)[ImageJudgement::kTextCapacity]) {
  char fileSize[kGroupedCapacity];
  grouped(reader.imageFileSize(), fileSize);
  if (reader.diskCount() == 0 || !reader.selectDisk(0)) {
    std::snprintf(text, sizeof text, "the file holds %s bytes, fewer than a %d-byte disk header",
                  fileSize, kHeaderSize);
    return;
  }
  char claimed[kGroupedCapacity];
  grouped(reader.currentDiskSize(), claimed);
  // This case comes before the track entries, since a size too small for the header makes any
  // comparison of entries with it pointless.
  if (reader.currentDiskSize() < kHeaderSize) {
    std::snprintf(text, sizeof text, "its first disk header claims %s bytes, fewer than its own %d",
                  claimed, kHeaderSize);
    return;
  }
  const int32_t outside = tracksOutsideDisk(reader);
  // The sum is taken in 64 bits, as an offset and a size that each fit 32 bits can together exceed
  // them.
  const int64_t end = static_cast<int64_t>(reader.currentDiskOffset()) + reader.currentDiskSize();
  // A negative file size means it is unknown, so the claim cannot be held against it and the track
  // entries are looked at instead.
  if (reader.imageFileSize() >= 0 && end > reader.imageFileSize()) {
    std::snprintf(text, sizeof text, "its first disk header claims %s bytes in a file of %s",
                  claimed, fileSize);
  } else if (outside > 0) {
    std::snprintf(text, sizeof text,
                  "its first disk header has %d track entries outside its %s bytes", outside,
                  claimed);
  } else {
    std::snprintf(text, sizeof text, "no disk header fits the file");
  }
}

}  // namespace

ImageJudgement judgeImage(image::D88Image& reader, walk::WalkBuffers& buffers,
                          fat12::TreeBuffers& tree) {
  ImageJudgement judgement;
  DisksFound disksFound;
  Warnings warnings;
  for (int32_t index = 0; index < reader.diskCount() && !judgement.isImage; ++index) {
    if (!reader.selectDisk(index)) continue;
    if (disksFound.found(index, reader.currentDiskOffset()) < index) continue;
    // Only the verdict of checkDisk matters here; the warnings are a scratch list, emptied for
    // each disk.
    warnings.clear();
    judgement.isImage = checkDisk(reader, reader.imageFileSize(), warnings);
  }
  // Reading files is the costlier test and is left for images whose headers all failed, such as
  // one with damaged headers but intact data.
  if (!judgement.isImage) judgement.isImage = anyFileReadable(reader, buffers, tree);
  if (!judgement.isImage) describeFirstDisk(reader, judgement.whyNot);
  // Every path ends here, so the caller never inherits whichever disk was tried last.
  reader.selectDisk(-1);
  return judgement;
}

}  // namespace d88
