// Fuzzes the FAT12 reading alone: arbitrary bytes as an image file, every disk's volume
// recognised where it holds one, its tree walked and every file read, twice for the clusters
// files share. Checks what each result may be; the sanitizers and the fuzzer's time limit catch
// the rest, a walk that never ends among it.
#include <cstdint>
#include <memory>

#include "d88_image.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "fat12_volume.h"
#include "fuzz_input.h"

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
    const fat12::FileRun run = fat12::readFile(reader_, volume_, buffers_, entry, *this);
    if (run.delivered != taken_) fail("a read delivered other bytes than it handed on");
    if (run.delivered < 0 || run.delivered > entry.size) fail("a read beyond the file's size");
    if (run.whole() && run.delivered != entry.size) fail("a whole read short of its size");
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}
  void take(const unsigned char*, int32_t count) override {
    if (count < 0 || count > volume_.bytesPerSector) fail("a chunk of no sector's size");
    taken_ += count;
  }

  bool counting = true;

 private:
  // Every directory cluster is read once: its entries, and the root's, bound the walk.
  static constexpr int64_t kMostEntries =
      (static_cast<int64_t>(fat12::kMostClusters) * 128 + 65536) * fat12::kLargestSector / 32;
  image::D88Image& reader_;
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  int64_t entries_ = 0;
  int64_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static image::D88Image reader;
  static const auto buffers = std::make_unique<fat12::TreeBuffers>();
  const std::string& path = fuzz::writeImage(data, size);
  if (!reader.open(path.c_str())) return 0;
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
  }
  reader.open();
  return 0;
}
