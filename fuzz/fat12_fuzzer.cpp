// Fuzzes the FAT12 reading alone: arbitrary bytes as an image file, every disk's volume
// recognised where it holds one, its tree walked and every file read, twice for the clusters
// files share. Checks what each result may be; and where the volume has a parameter block and
// every one of its sectors reads whole, that the files, their bytes and whether each reads whole
// are those the plain reading of the tests finds in the raw image of those sectors, which the
// plain reader of D88 images reads. The sanitizers and the fuzzer's time limit catch the rest, a
// walk that never ends among it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d88_image.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "fat12_volume.h"
#include "fuzz_input.h"
#include "reference_fat12.h"
#include "reference_reader.h"

namespace {

using fuzz::fail;

class CheckedRead final : public fat12::TreeVisitor, public fat12::ChunkSink {
 public:
  CheckedRead(image::D88Image& reader, const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : reader_(reader), volume_(volume), buffers_(buffers) {}

  void entry(const fat12::FolderPath& path, const fat12::DirectoryEntry& entry) override {
    if (path.depth < 0 || path.depth > fat12::kMostDepth) fail("a folder path out of range");
    if (++entries_ > kMostEntries) fail("a walk that meets more entries than a volume holds");
    fat12::FileTime time;
    if (fat12::modificationTime(entry, time) && (time.month < 1 || time.month > 12)) {
      fail("a time of no month taken for one");
    }
    if (entry.isDirectory()) return;
    if (counting) {
      fat12::countChainUses(volume_, buffers_, entry);
      return;
    }
    fat12::sharesACluster(volume_, buffers_, entry);
    taken_ = 0;
    bytes_.clear();
    const fat12::FileRun run = fat12::readFile(reader_, volume_, buffers_, entry, *this);
    std::string name;
    for (int32_t d = 0; d < path.depth; ++d) name += nameOf(*path.folders[d]) + "/";
    name += nameOf(entry);
    files.push_back({name, bytes_, run.whole()});
    if (run.delivered != taken_) fail("a read delivered other bytes than it handed on");
    if (run.delivered < 0 || run.delivered > entry.size) fail("a read beyond the file's size");
    if (run.whole() && run.delivered != entry.size) fail("a whole read short of its size");
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}
  void take(const unsigned char* bytes, int32_t count) override {
    if (count < 0 || count > volume_.bytesPerSector) fail("a chunk of no sector's size");
    taken_ += count;
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }

  bool counting = true;
  std::vector<support::ReferenceFat12File> files;  // as the walk met them

 private:
  // Every directory cluster is read once: its entries, and the root's, bound the walk.
  static constexpr int64_t kMostEntries =
      (static_cast<int64_t>(fat12::kMostClusters) * 128 + 65536) * fat12::kLargestSector / 32;
  static std::string nameOf(const fat12::DirectoryEntry& entry) {
    return entry.longName[0] != '\0' ? entry.longName : entry.shortName;
  }
  image::D88Image& reader_;
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  int64_t entries_ = 0;
  int64_t taken_ = 0;
  support::Bytes bytes_;
};

// The largest raw image compared: larger volumes are walked, not compared.
constexpr int64_t kMostRawBytes = 2 << 20;

// The raw image of the volume's sectors as the plain reader reads them, by cylinder, head and
// sector number from the parameter block; false where one of them does not read whole.
bool rawImageOf(support::ReferenceReader& plain, const fat12::Volume& volume, support::Bytes& raw) {
  const int64_t bytes = volume.totalSectors * volume.bytesPerSector;
  if (bytes <= 0 || bytes > kMostRawBytes || volume.sectorsPerTrack < 1 || volume.heads < 1) {
    return false;
  }
  raw.assign(static_cast<size_t>(bytes), 0);
  const bool trackPerCylinder = volume.tracks.trackPerCylinder && volume.heads == 1;
  for (int64_t logical = 0; logical < volume.totalSectors; ++logical) {
    const int64_t track = logical / volume.sectorsPerTrack;
    const auto cylinder = static_cast<int32_t>(track / volume.heads);
    const auto head = static_cast<int32_t>(track % volume.heads);
    const auto R = static_cast<int32_t>(logical % volume.sectorsPerTrack + 1);
    const int32_t index = trackPerCylinder ? cylinder : 2 * cylinder + head;
    if (index >= 164) return false;
    unsigned char* at = raw.data() + logical * volume.bytesPerSector;
    if (plain.readSector(index, cylinder, head, R, volume.sizeCode, at, volume.bytesPerSector) !=
        volume.bytesPerSector) {
      return false;
    }
  }
  return true;
}

bool sameFiles(const std::vector<support::ReferenceFat12File>& a,
               const std::vector<support::ReferenceFat12File>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].path != b[k].path || a[k].bytes != b[k].bytes || a[k].whole != b[k].whole) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static image::D88Image reader;
  static const auto buffers = std::make_unique<fat12::TreeBuffers>();
  const std::string& path = fuzz::writeImage(data, size);
  if (!reader.open(path.c_str())) return 0;
  support::ReferenceReader plain(std::vector<uint8_t>(data, data + size));
  for (int32_t index = 0; index < reader.diskCount(); ++index) {
    if (!reader.selectDisk(index)) continue;
    fat12::Volume volume;
    if (!fat12::recognise(reader, volume)) continue;
    if (volume.bytesPerSector < fat12::kSmallestSector ||
        volume.bytesPerSector > fat12::kLargestSector || volume.clusterCount() < 1 ||
        volume.clusterCount() > fat12::kMostClusters) {
      fail("a volume recognised whose layout FAT12 has not");
    }
    if (!fat12::readFat(reader, volume, *buffers)) continue;
    char label[fat12::kShortNameCapacity];
    CheckedRead check(reader, volume, *buffers);
    fat12::clearChainUses(*buffers);
    fat12::walkTree(reader, volume, *buffers, check, label);
    check.counting = false;
    fat12::walkTree(reader, volume, *buffers, check, label);
    support::Bytes raw;
    if (!volume.fromParameterBlock || !plain.selectDisk(index) || !rawImageOf(plain, volume, raw)) {
      continue;
    }
    if (!sameFiles(check.files, support::referenceFat12Files(raw))) {
      fail("the FAT12 walk differs from the plain reading of the raw image");
    }
  }
  reader.open();
  return 0;
}
