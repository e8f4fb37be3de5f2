// The directory walk shared by both commands: an entry it hands out keeps its own name after the
// walk goes on to the next one.
#include "file_system_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "file_system_builder.h"
#include "image_file_fixture.h"

namespace {

class FileSystemWalkTest : public support::ImageFileTest {};

TEST_F(FileSystemWalkTest, AnEntryKeepsItsNameAfterTheNextOneIsRead) {
  support::FileSystemDisk disk;
  disk.file({"FIRST", 0, support::pattern(10, 1)}).file({"SECOND", 1, support::pattern(20, 2)});
  selectOnly(disk.build());
  image.setSectorRange(1, 16);
  static walk::WalkBuffers buffers;
  const walk::Directory directory = walk::readDirectory(image, buffers);
  ASSERT_EQ(directory.entries, 2);
  const walk::WalkedEntry first = walk::readEntry(image, buffers, 0);
  const walk::WalkedEntry second = walk::readEntry(image, buffers, 1);
  EXPECT_EQ(std::string(first.hostName), "FIRST");
  EXPECT_EQ(std::string(second.hostName), "SECOND");
  EXPECT_EQ(first.header.fileSize, 10);
  EXPECT_EQ(second.header.fileSize, 20);
}

}  // namespace
