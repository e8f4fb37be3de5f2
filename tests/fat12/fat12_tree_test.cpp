// The folders and files of FAT12 volumes made by mtools, walked and read: the same paths and
// bytes as mtools itself copies out of the raw image (mcopy -s), and each kind of damage of a
// chain said where it stops.
#include "fat12_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fat12_file.h"
#include "fat12_image.h"
#include "fat12_volume.h"
#include "file_system_builder.h"
#include "image_file_fixture.h"
#include "mtools.h"
#include "platform_probe.h"
#include "process_runner.h"
#include "raw_disk.h"
#include "reference_fat12.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using Files = std::map<std::string, Bytes>;

class Collect final : public fat12::TreeVisitor, public fat12::ChunkSink {
 public:
  Collect(image::D88Image& reader, const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : reader_(reader), volume_(volume), buffers_(buffers) {}

  void entry(const fat12::FolderPath& path, const fat12::DirectoryEntry& entry) override {
    std::string name;
    for (int32_t d = 0; d < path.depth; ++d) name += nameOf(*path.folders[d]) + "/";
    name += nameOf(entry);
    firstClusters[name] = entry.firstCluster;
    fat12::FileTime time;
    if (fat12::modificationTime(entry, time)) times[name] = secondsSinceEpoch(time);
    if (entry.isDirectory()) {
      folders.push_back(name);
      return;
    }
    bytes_.clear();
    runs[name] = fat12::readFile(reader_, volume_, buffers_, entry, *this);
    files[name] = bytes_;
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry* folder,
               fat12::FolderProblem problem) override {
    problems.emplace_back(folder == nullptr ? "" : nameOf(*folder), problem);
  }
  void take(const unsigned char* bytes, int32_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }

  Files files;
  std::map<std::string, fat12::FileRun> runs;
  std::vector<std::string> folders;
  std::map<std::string, int32_t> firstClusters;
  std::map<std::string, int64_t> times;  // as seconds since 1970 in UTC
  std::vector<std::pair<std::string, fat12::FolderProblem>> problems;

  // A civil time in UTC as seconds since 1970, as a file system stores it.
  static int64_t secondsSinceEpoch(const fat12::FileTime& t) {
    const int64_t y = t.month <= 2 ? t.year - 1 : t.year;
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  }

 private:
  static std::string nameOf(const fat12::DirectoryEntry& entry) {
    return entry.longName[0] != '\0' ? entry.longName : entry.shortName;
  }
  image::D88Image& reader_;
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  Bytes bytes_;
};

// The files whose chains share a cluster: every chain counted in a first walk, each file asked
// in a second.
class SharedFiles final : public fat12::TreeVisitor {
 public:
  SharedFiles(const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : volume_(volume), buffers_(buffers) {}
  void entry(const fat12::FolderPath&, const fat12::DirectoryEntry& entry) override {
    if (entry.isDirectory()) return;
    if (counting) {
      fat12::countChainUses(volume_, buffers_, entry);
    } else if (fat12::sharesACluster(volume_, buffers_, entry)) {
      shared.push_back(entry.shortName);
    }
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}

  bool counting = true;
  std::vector<std::string> shared;

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
};

class Fat12TreeTest : public support::ImageFileTest {
 protected:
  void SetUp() override {
    if (!support::mtoolsAvailable()) {
      GTEST_SKIP() << "mtools makes the images, on POSIX systems";
    }
  }

  void put(const std::string& name, const Bytes& bytes) { mtools.put(name, bytes); }
  Bytes tree(const std::vector<std::string>& format, int32_t clusterBytes) {
    return mtools.tree(format, clusterBytes);
  }
  Files mtoolsFiles(const Bytes& raw, std::map<std::string, int64_t>* times = nullptr) {
    return mtools.copyOut(raw, times);
  }

  // The walk of the volume on the disk of the raw image, without the sector `missing` where
  // one is given.
  std::unique_ptr<Collect> walk(const Bytes& raw, const support::RawGeometry& geometry,
                                int64_t missing = -1) {
    const auto keep = [&](int cylinder, int head, int R) {
      const int64_t sector =
          (static_cast<int64_t>(cylinder) * geometry.heads + head) * geometry.sectorsPerTrack + R -
          1;
      return sector != missing;
    };
    openImage(support::diskOfRawImage(raw, geometry, 0x20, keep));
    EXPECT_TRUE(image.selectDisk(0));
    EXPECT_TRUE(fat12::recognise(image, volume));
    EXPECT_TRUE(fat12::readFat(image, volume, *buffers));
    auto collect = std::make_unique<Collect>(image, volume, *buffers);
    fat12::walkTree(image, volume, *buffers, *collect, label);
    return collect;
  }

  // The walk of the raw image holds the files, bytes and whole reads the plain reading of the
  // tests' support finds.
  void expectAsTheReference(const Bytes& raw, const support::RawGeometry& geometry,
                            const std::string& what) {
    const std::unique_ptr<Collect> found = walk(raw, geometry);
    Files referenceFiles;
    std::map<std::string, bool> referenceWhole;
    for (const support::ReferenceFat12File& file : support::referenceFat12Files(raw)) {
      referenceFiles[file.path] = file.bytes;
      referenceWhole[file.path] = file.whole;
    }
    std::map<std::string, bool> whole;
    for (const auto& [name, run] : found->runs) whole[name] = run.whole();
    EXPECT_EQ(found->files, referenceFiles) << what;
    EXPECT_EQ(whole, referenceWhole) << what;
  }

  support::Mtools mtools{directory.path()};
  fat12::Volume volume;
  std::unique_ptr<fat12::TreeBuffers> buffers = std::make_unique<fat12::TreeBuffers>();
  char label[fat12::kShortNameCapacity] = {};
};

TEST_F(Fat12TreeTest, TheWalkFindsWhatMtoolsCopiesOut) {
  const struct {
    const char* what;
    std::vector<std::string> format;
    support::RawGeometry geometry;
    int32_t clusterBytes;
  } cases[] = {
      {"PC-98 2HD",
       {"-t", "77", "-h", "2", "-s", "8", "-S", "3", "-c", "1", "-r", "6", "-m", "0xfe"},
       {1024, 8, 2, 77},
       1024},
      {"720 KB", {"-f", "720"}, {512, 9, 2, 80}, 1024},
      {"1.44 MB", {"-f", "1440"}, {512, 18, 2, 80}, 512},
  };
  for (const auto& c : cases) {
    const Bytes raw = tree(c.format, c.clusterBytes);
    const std::unique_ptr<Collect> found = walk(raw, c.geometry);
    std::map<std::string, int64_t> times;
    EXPECT_EQ(found->files, mtoolsFiles(raw, &times)) << c.what;
    EXPECT_EQ(found->times.size(), found->files.size() + found->folders.size()) << c.what;
    for (const auto& [name, time] : times) EXPECT_EQ(found->times.at(name), time) << name;
    EXPECT_EQ(found->folders,
              (std::vector<std::string>{"d1", "d1/Second Folder", "d1/Second Folder/d3"}))
        << c.what;
    EXPECT_TRUE(found->problems.empty()) << c.what;
    for (const auto& [name, run] : found->runs) {
      EXPECT_TRUE(run.whole()) << c.what << " " << name;
      EXPECT_FALSE(run.longerThanSize) << c.what << " " << name;
    }
    expectAsTheReference(raw, c.geometry, c.what);
    // Read by mtools with its parameter block, then without one, as early disks are: the same.
    Bytes blank = raw;
    std::fill(blank.begin() + 11, blank.begin() + 62, 0);
    const Files withBlock = found->files;
    EXPECT_EQ(walk(blank, c.geometry)->files, withBlock) << c.what << ", no BPB";
    EXPECT_FALSE(volume.fromParameterBlock) << c.what;
  }
}

TEST(Fat12Time, ADateThatIsNoDateSetsNoTime) {
  const auto entryOf = [](int year, int month, int day, int hour, int minute, int second) {
    fat12::DirectoryEntry entry;
    entry.date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
    entry.time = static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
    return entry;
  };
  const struct {
    fat12::DirectoryEntry entry;
    bool valid;
  } cases[] = {
      {entryOf(1991, 3, 14, 15, 9, 26), true},  {entryOf(1980, 1, 1, 0, 0, 0), true},
      {entryOf(2000, 2, 29, 23, 59, 58), true}, {entryOf(1900 + 100, 2, 30, 0, 0, 0), false},
      {entryOf(1999, 2, 29, 0, 0, 0), false},   {entryOf(1991, 0, 14, 0, 0, 0), false},
      {entryOf(1991, 13, 1, 0, 0, 0), false},   {entryOf(1991, 4, 31, 0, 0, 0), false},
      {entryOf(1991, 3, 0, 0, 0, 0), false},    {entryOf(1991, 3, 1, 24, 0, 0), false},
      {entryOf(1991, 3, 1, 0, 60, 0), false},   {entryOf(1991, 3, 1, 0, 0, 60), false},
  };
  for (const auto& c : cases) {
    fat12::FileTime time;
    EXPECT_EQ(fat12::modificationTime(c.entry, time), c.valid)
        << c.entry.date << " " << c.entry.time;
  }
  fat12::FileTime time;
  ASSERT_TRUE(fat12::modificationTime(entryOf(1991, 3, 14, 15, 9, 26), time));
  EXPECT_EQ(time.year, 1991);
  EXPECT_EQ(time.month, 3);
  EXPECT_EQ(time.day, 14);
  EXPECT_EQ(time.hour, 15);
  EXPECT_EQ(time.minute, 9);
  EXPECT_EQ(time.second, 26);
}

// A FAT12 entry set in the first FAT of a raw image.
void setFatEntry(Bytes& raw, const fat12::Volume& volume, int32_t n, int32_t value) {
  support::setFat12Entry(raw, static_cast<size_t>(volume.reservedSectors) * volume.bytesPerSector,
                         n, value);
}

// Each kind of damage of a chain, patched into the FAT of frag.bin (six clusters, the last one
// holding 7 bytes): where its read stops and why, and how much it delivered; and a folder whose
// entry leads back to one being read.
TEST_F(Fat12TreeTest, ADamagedChainSaysWhereAndWhyItStops) {
  const support::RawGeometry geometry{512, 9, 2, 80};
  const int32_t clusterBytes = 1024;
  const Bytes sound = tree({"-f", "720"}, clusterBytes);
  const std::unique_ptr<Collect> before = walk(sound, geometry);
  std::vector<int32_t> chain = {before->firstClusters.at("frag.bin")};
  while (chain.size() < 6) {
    chain.push_back(fat12::fatEntry(buffers->fat, buffers->fatSize, chain.back()));
  }
  const fat12::Volume layout = volume;
  const int32_t free = static_cast<int32_t>(layout.clusterCount());  // the last, never used
  using Stop = fat12::ChainStop;
  const struct {
    const char* what;
    int32_t at;     // the FAT entry of chain[at]
    int32_t value;  // set to this
    Stop stop;
    int32_t stopsAt;  // the index in the chain where it stops
    bool longer;
  } cases[] = {
      {"a loop", 2, chain[1], Stop::Loop, 3, false},
      {"a free cluster", 0, 0, Stop::FreeCluster, 0, false},
      {"a bad cluster", 1, 0xFF7, Stop::ReservedCluster, 1, false},
      {"a reserved value", 1, 1, Stop::ReservedCluster, 1, false},
      {"beyond the clusters", 3, 0xFEF, Stop::OutOfRange, 4, false},
      {"an early end", 4, 0xFFF, Stop::EndsEarly, 4, false},
      {"a chain longer than the size", 5, free, Stop::None, 5, true},
  };
  for (const auto& c : cases) {
    Bytes raw = sound;
    setFatEntry(raw, layout, chain[static_cast<size_t>(c.at)], c.value);
    if (c.longer) setFatEntry(raw, layout, free, 0xFFF);
    expectAsTheReference(raw, geometry, c.what);
    const std::unique_ptr<Collect> after = walk(raw, geometry);
    const fat12::FileRun& run = after->runs.at("frag.bin");
    EXPECT_EQ(run.stop, c.stop) << c.what;
    EXPECT_EQ(run.longerThanSize, c.longer) << c.what;
    // A loop and a cluster beyond the volume stop at the cluster the chain reached; the others
    // at the cluster whose entry is wrong.
    const int32_t stoppedAt = c.stop == Stop::OutOfRange ? 0xFEF
                              : c.stop == Stop::Loop     ? chain[1]
                                                         : chain[static_cast<size_t>(c.stopsAt)];
    EXPECT_EQ(run.cluster, stoppedAt) << c.what;
    const int64_t delivered = c.stop == Stop::None ? 5 * clusterBytes + 7
                              : c.stop == Stop::Loop || c.stop == Stop::OutOfRange
                                  ? static_cast<int64_t>(c.stopsAt) * clusterBytes
                                  : static_cast<int64_t>(c.stopsAt + 1) * clusterBytes;
    EXPECT_EQ(run.delivered, delivered) << c.what;
    EXPECT_EQ(after->files.at("frag.bin").size(), static_cast<size_t>(delivered)) << c.what;
  }
  // d3 made to lead back to d1: said, not followed; the walk ends.
  Bytes raw = sound;
  const int32_t d1 = before->firstClusters.at("d1");
  const int32_t d3 = before->firstClusters.at("d1/Second Folder/d3");
  bool patched = false;
  const size_t second =
      static_cast<size_t>(layout.firstSectorOf(before->firstClusters.at("d1/Second Folder"))) *
      layout.bytesPerSector;
  for (size_t at = second; at < second + 1024 && !patched; at += 32) {
    if ((raw[at + 26] | raw[at + 27] << 8) == d3 && raw[at] != '.') {
      raw[at + 26] = static_cast<uint8_t>(d1 & 0xFF);
      raw[at + 27] = static_cast<uint8_t>(d1 >> 8);
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  expectAsTheReference(raw, geometry, "a folder leading back");
  const std::unique_ptr<Collect> looped = walk(raw, geometry);
  ASSERT_EQ(looped->problems.size(), 1u);
  EXPECT_EQ(looped->problems[0].first, "d3");
  EXPECT_EQ(looped->problems[0].second, fat12::FolderProblem::LeadsBack);
  EXPECT_EQ(looped->files.count("d1/Second Folder/d3/deep.bin"), 0u);

  // after.bin made to start at the third cluster of frag.bin: both share it, and no other does.
  Bytes sharing = sound;
  const size_t rootAt = static_cast<size_t>(layout.firstRootSector()) * layout.bytesPerSector;
  for (size_t at = rootAt; at < rootAt + 112 * 32; at += 32) {
    if (std::string(sharing.begin() + at, sharing.begin() + at + 11) != "AFTER   BIN") continue;
    sharing[at + 26] = static_cast<uint8_t>(chain[2] & 0xFF);
    sharing[at + 27] = static_cast<uint8_t>(chain[2] >> 8);
  }
  walk(sharing, geometry);
  SharedFiles shared(volume, *buffers);
  fat12::clearChainUses(*buffers);
  fat12::walkTree(image, volume, *buffers, shared, label);
  shared.counting = false;
  fat12::walkTree(image, volume, *buffers, shared, label);
  EXPECT_EQ(shared.shared, (std::vector<std::string>{"frag.bin", "after.bin"}));

  // A sector of the third cluster missing: the read stops there with two clusters; a sector of
  // the root directory missing: its entries up to there, and the problem said.
  const std::unique_ptr<Collect> gap = walk(sound, geometry, layout.firstSectorOf(chain[2]) + 1);
  EXPECT_EQ(gap->runs.at("frag.bin").stop, Stop::SectorUnreadable);
  EXPECT_EQ(gap->runs.at("frag.bin").delivered, 2 * clusterBytes + 512);
  const std::unique_ptr<Collect> cut = walk(sound, geometry, layout.firstRootSector());
  ASSERT_EQ(cut->problems.size(), 1u);
  EXPECT_EQ(cut->problems[0].second, fat12::FolderProblem::CutShort);
  EXPECT_TRUE(cut->files.empty());

  // Short names in code page 932: データ as its bytes, which mtools under code page 932 copies out
  // as データ; and the lower-case flag lowers ASCII letters alone, never the second byte of a
  // double-byte character (ア is 83 41, and 41 is A).
  Bytes japanese = sound;
  for (size_t at = rootAt; at < rootAt + 112 * 32; at += 32) {
    const std::string name(japanese.begin() + at, japanese.begin() + at + 11);
    if (name == "UPPER   TXT") std::memcpy(&japanese[at], "\x83\x66\x81\x5B\x83\x5E  ", 8);
    if (name == "ONE     BIN") {
      std::memcpy(&japanese[at],
                  "\x83\x41"
                  "B     ",
                  8);
      japanese[at + 12] = 0x18;  // the name and the extension in lower case
    }
  }
  const Files decoded = walk(japanese, geometry)->files;
  EXPECT_EQ(decoded.count("\x83\x66\x81\x5B\x83\x5E.TXT"), 1u);
  EXPECT_EQ(decoded.count("\x83\x41"
                          "b.bin"),
            1u);
  support::Mtools japaneseMtools(directory.path());
  japaneseMtools.readCodePage932();
  EXPECT_EQ(japaneseMtools.copyOut(japanese).count(u8"データ.TXT"), 1u);

  // A long name whose checksum is no longer its short name's, as a tool that knows no long names
  // leaves it after renaming the file: the short name holds.
  Bytes renamed = sound;
  const size_t root = static_cast<size_t>(layout.firstRootSector()) * layout.bytesPerSector;
  bool found = false;
  for (size_t at = root; at < root + 112 * 32 && !found; at += 32) {
    if (std::string(renamed.begin() + at, renamed.begin() + at + 11) != "LONGFI~1TEX") continue;
    renamed[at + 7] = '2';
    found = true;
  }
  ASSERT_TRUE(found);
  expectAsTheReference(renamed, geometry, "a stale long name");
  const std::unique_ptr<Collect> shortOnly = walk(renamed, geometry);
  EXPECT_EQ(shortOnly->files.count("Long File Name.text"), 0u);
  EXPECT_EQ(shortOnly->files.at("LONGFI~2.TEX"), support::pattern(30, 3));
}

// The small volume built byte by byte (no mtools needed, on every host): its label, its long
// name, a deleted entry passed over, a folder and a file in it, a chain out of order.
class Fat12SmallVolumeTest : public Fat12TreeTest {
 protected:
  void SetUp() override {}
};

TEST_F(Fat12SmallVolumeTest, IsWalkedAndReadWhole) {
  expectAsTheReference(support::smallFat12RawImage(), {512, 9, 2, 80}, "the small volume");
  const std::unique_ptr<Collect> found = walk(support::smallFat12RawImage(), {512, 9, 2, 80});
  EXPECT_STREQ(label, "SMALL FAT12");
  EXPECT_EQ(found->folders, std::vector<std::string>{"DOCS"});
  EXPECT_EQ(found->files, (Files{{"Read me.txt", support::pattern(3 * 1024 - 100, 1)},
                                 {"DOCS/NOTE.TXT", Bytes{'n', 'o', 't', 'e', '\n'}}}));
  EXPECT_TRUE(found->problems.empty());
  EXPECT_EQ(found->times.at("Read me.txt"), 668964300);  // 1991-03-14 15:25:00
}

}  // namespace
