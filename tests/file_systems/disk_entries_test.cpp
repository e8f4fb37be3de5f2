// The face of the file systems: a disk of each is recognised as what it holds, or as the one
// forced, and its entries listed with their folders and read with the bytes and readings of the
// file system's own walk.
#include "disk_entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "disk_file_system.h"
#include "fat12_image.h"
#include "file_system_builder.h"
#include "image_file_fixture.h"
#include "raw_disk.h"

namespace {

using file_systems::FileSystem;
using support::Bytes;

struct Listed {
  std::string path;  // folders first, "/" after each
  bool folder = false;
  int64_t size = 0;
  Bytes bytes;
  file_systems::Reading reading = file_systems::Reading::Whole;
};

class Collect final : public file_systems::EntryVisitor, public file_systems::ByteSink {
 public:
  Collect(image::D88Image& reader, const file_systems::DiskFileSystem& fileSystem,
          file_systems::DiskBuffers buffers)
      : reader_(reader), fileSystem_(fileSystem), buffers_(buffers) {}
  void begin(const file_systems::ListedDisk& disk) override { label = disk.label; }
  void entry(const file_systems::DiskEntry& entry) override {
    Listed listed;
    for (const file_systems::DiskEntry* f = entry.folder; f != nullptr; f = f->folder) {
      listed.path = nameOf(*f) + "/" + listed.path;
    }
    listed.path += nameOf(entry);
    listed.folder = entry.isFolder;
    listed.size = entry.size;
    if (!entry.isFolder) {
      bytes_.clear();
      listed.reading =
          file_systems::readEntry(reader_, fileSystem_, buffers_, entry, *this).reading;
      listed.bytes = bytes_;
    }
    entries.push_back(listed);
  }
  void problem(const file_systems::DiskEntry* folder, file_systems::FolderProblem) override {
    problems.push_back(folder == nullptr ? "/" : nameOf(*folder));
  }
  void take(const unsigned char* bytes, int32_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }

  std::vector<Listed> entries;
  std::vector<std::string> problems;  // the folders', "/" for the root
  std::string label;

 private:
  static std::string nameOf(const file_systems::DiskEntry& entry) {
    return entry.longName()[0] != '\0' ? entry.longName() : entry.name();
  }
  image::D88Image& reader_;
  const file_systems::DiskFileSystem& fileSystem_;
  file_systems::DiskBuffers buffers_;
  Bytes bytes_;
};

class DiskEntriesTest : public support::ImageFileTest {
 protected:
  std::unique_ptr<Collect> list(const file_systems::FileSystemChoice& choice = {}) {
    EXPECT_TRUE(image.selectDisk(0));
    fileSystem = file_systems::recogniseDisk(image, choice);
    auto collect = std::make_unique<Collect>(image, fileSystem, buffers());
    file_systems::listEntries(image, fileSystem, buffers(), *collect);
    return collect;
  }
  file_systems::DiskBuffers buffers() { return {*walk, *tree, *entries}; }

  file_systems::DiskFileSystem fileSystem;
  std::unique_ptr<walk::WalkBuffers> walk = std::make_unique<walk::WalkBuffers>();
  std::unique_ptr<fat12::TreeBuffers> tree = std::make_unique<fat12::TreeBuffers>();
  std::unique_ptr<file_systems::ListedEntries> entries =
      std::make_unique<file_systems::ListedEntries>();
};

TEST_F(DiskEntriesTest, AFat12VolumeIsListedWithItsFolders) {
  openImage(support::smallFat12Disk());
  const std::unique_ptr<Collect> found = list();
  EXPECT_EQ(fileSystem.fileSystem, FileSystem::Fat12);
  EXPECT_EQ(found->label, "SMALL FAT12");
  ASSERT_EQ(found->entries.size(), 3u);
  EXPECT_EQ(found->entries[0].path, "Read me.txt");
  EXPECT_EQ(found->entries[0].bytes, support::pattern(3 * 1024 - 100, 1));
  EXPECT_EQ(found->entries[1].path, "DOCS");
  EXPECT_TRUE(found->entries[1].folder);
  EXPECT_EQ(found->entries[2].path, "DOCS/NOTE.TXT");
  EXPECT_EQ(found->entries[2].bytes, (Bytes{'n', 'o', 't', 'e', '\n'}));
  // Forced to the other file system, it holds no directory of it.
  EXPECT_TRUE(list({true, FileSystem::HalfTrack})->entries.empty());
  // Its root folder's first sector missing (logical sector 7, after a reserved sector and two
  // FATs of three): the root is said to be cut short, as no folder of its own.
  openImage(
      support::diskOfRawImage(support::smallFat12RawImage(), {512, 9, 2, 80}, 0x20,
                              [](int c, int h, int R) { return !(c == 0 && h == 0 && R == 8); }));
  const std::unique_ptr<Collect> cut = list();
  EXPECT_TRUE(cut->entries.empty());
  EXPECT_EQ(cut->problems, std::vector<std::string>{"/"});
}

TEST_F(DiskEntriesTest, TheOtherFileSystemIsListedAsItsWalkReadsIt) {
  support::FileSystemDisk disk;
  disk.file({"README", 2, support::pattern(300, 1)}).file({"LOST", 5, support::pattern(600, 2)});
  disk.removeSector(6, 9);  // the first sector of LOST
  openImage(disk.build());
  // Whatever range of sectors the reader was left with, its files run over 1 to 16.
  image.setSectorRange(1, 1);
  const std::unique_ptr<Collect> found = list();
  EXPECT_EQ(fileSystem.fileSystem, FileSystem::HalfTrack);
  ASSERT_EQ(found->entries.size(), 2u);
  EXPECT_EQ(found->entries[0].path, "README");
  EXPECT_EQ(found->entries[0].size, 300);
  EXPECT_EQ(found->entries[0].bytes, support::pattern(300, 1));
  EXPECT_EQ(found->entries[0].reading, file_systems::Reading::Whole);
  EXPECT_EQ(found->entries[1].path, "LOST");
  EXPECT_EQ(found->entries[1].reading, file_systems::Reading::Unreadable);
  // Forced to FAT12, no volume is found and nothing listed.
  EXPECT_TRUE(list({true, FileSystem::Fat12})->entries.empty());
  EXPECT_FALSE(fileSystem.volumeFound);
}

}  // namespace
