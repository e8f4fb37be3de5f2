// The listing of every disk's directory: one line per entry, host names, sizes and places.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_system_builder.h"
#include "tool_messages.h"
#include "tool_run_fixture.h"

namespace {

using support::Bytes;
using support::concat;
using support::directoryEntry;
using support::DiskFile;
using support::FileSystemDisk;
using support::pattern;
using support::ProcessResult;
using support::textLines;

// A listing line as the tool must print it.
std::string line(const std::string& name, int track, int sector, int size, int memoryOffset) {
  // %-9s pads a short name to nine columns but does not cut a longer one. An eight-byte name gets
  // one space of padding and the two of the format, so TRACK starts in the same column for every
  // name of up to nine bytes.
  char text[128];
  std::snprintf(text, sizeof text, "%-9s  TRACK:%02x SECTOR:%02x SIZE:%04x MEMOFS:%04x\n",
                name.c_str(), track, sector, size, memoryOffset);
  return text;
}

using ListingTest = support::ToolRunTest;

TEST_F(ListingTest, HostNamesAreTheNameBytesUpToTheFirstSpace) {
  FileSystemDisk disk;
  disk.entry(Bytes(32, 0));  // all zero: eight underscores, cluster 0
  // A raw entry brings no contents, so the first sector of cluster 0 is written by hand: a zero
  // byte, the size 0003 and the memory offset C000, both high byte first, then the three bytes of
  // the file.
  disk.write(4, 1, {0x00, 0x00, 0x03, 0xC0, 0x00, 'z', 'e', 'r'});
  const std::vector<std::string> names = {
      std::string("\0ABC", 4),      // a zero byte becomes an underscore
      std::string("AB CD\0EF", 8),  // a space ends the name, whatever follows
      " XYZ",                       // an empty name
      "ABCDEFGH",                   // eight bytes, no space
      "\x83\x66\xFF\x80",           // bytes above 0x7F as they stand
  };
  for (size_t i = 0; i < names.size(); ++i) {
    // Clusters 2, 4, 6, 8 and 10 start at sector 1 of tracks 5 to 9, and the fill byte is the
    // index, so a host file with another entry's contents would show.
    disk.file(
        {names[i], static_cast<uint8_t>(2 * (i + 1)), Bytes(3, static_cast<uint8_t>(i)), 0x0100});
  }
  const ProcessResult result = extract(disk.build());

  EXPECT_EQ(result.standardOutput,
            textLines("________   TRACK:04 SECTOR:01 SIZE:0003 MEMOFS:c000\n"
                      "_ABC       TRACK:05 SECTOR:01 SIZE:0003 MEMOFS:0100\n"
                      "AB         TRACK:06 SECTOR:01 SIZE:0003 MEMOFS:0100\n"
                      "           TRACK:07 SECTOR:01 SIZE:0003 MEMOFS:0100\n"
                      "ABCDEFGH   TRACK:08 SECTOR:01 SIZE:0003 MEMOFS:0100\n"
                      "\x83\x66\xFF\x80       TRACK:09 SECTOR:01 SIZE:0003 MEMOFS:0100\n"));
  const std::map<std::string, Bytes> expected = {
      {"________", {'z', 'e', 'r'}},
      {"_ABC", Bytes(3, 0)},
      {"AB", Bytes(3, 1)},
      {"ABCDEFGH", Bytes(3, 3)},
      {"\x83\x66\xFF\x80", Bytes(3, 4)},
  };
  // Six lines are listed but five files are written: the entry with index 2 has an empty name.
  EXPECT_EQ(workFiles(), expected);
  // The empty name cannot be a host file.
  EXPECT_EQ(result.standardError, textLines(support::kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

// One row of the table below: what is stored on the disk, and the line and host file it must give.
struct SizeCase {
  const char* what;
  uint8_t cluster;
  size_t storedContents;  // bytes stored behind the header on the disk
  // Without a value the rows expect the length of the contents; a value puts another size into the
  // header than the bytes stored.
  std::optional<uint16_t> storedSize;
  std::string expectedLine;
  // Must not exceed storedContents, since the test copies that many bytes from the start of the
  // contents.
  size_t expectedSize;  // bytes of the host file, the first of the stored contents
};

// GoogleTest finds this overload through the namespace of SizeCase and names a failing row by its
// text instead of dumping its bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.what; }

class SizeAndPlaceTest : public support::ToolRunTest,
                         public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeAndPlaceTest, TheLineAndTheHostFileFollowTheHeaderAndTheCluster) {
  const SizeCase& c = GetParam();
  const Bytes contents = pattern(c.storedContents, 7);
  FileSystemDisk disk;
  disk.file({"FILE", c.cluster, contents, 0x1234, c.storedSize});
  const ProcessResult result = extract(disk.build());

  EXPECT_EQ(result.standardOutput, textLines(c.expectedLine));
  const std::map<std::string, Bytes> expected = {
      {"FILE", Bytes(contents.begin(), contents.begin() + c.expectedSize)}};
  EXPECT_EQ(workFiles(), expected);
  EXPECT_EQ(result.exitStatus, 0);
}

// Cluster n starts on track 4 + n / 2, at sector 1 when n is even and 9 when odd: 255 gives 4 +
// 127 = 131, 0x83, sector 9. The five header bytes count towards the sectors, so 251 bytes fill
// one of 256 and 252 need a second. A cluster is eight sectors, 2048 bytes, so 2100 bytes run on
// into the next one, from cluster 3 onto track 6. The cases are named by index because the texts
// hold spaces, which test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Files, SizeAndPlaceTest,
    ::testing::Values(
        SizeCase{"empty", 0, 0, {}, "FILE       TRACK:04 SECTOR:01 SIZE:0000 MEMOFS:1234\n", 0},
        SizeCase{"ends with the first sector", 0, 251, {}, line("FILE", 4, 1, 251, 0x1234), 251},
        SizeCase{"one byte in the second sector", 0, 252, {}, line("FILE", 4, 1, 252, 0x1234), 252},
        SizeCase{"stored 0xFFFF is 256 bytes", 0, 600, 0xFFFF,
                 "FILE       TRACK:04 SECTOR:01 SIZE:0100 MEMOFS:1234\n", 256},
        SizeCase{"stored 0xFFFE is itself", 0, 65534, 0xFFFE, line("FILE", 4, 1, 65534, 0x1234),
                 65534},
        SizeCase{
            "the largest from sector 9", 1, 65534, {}, line("FILE", 4, 9, 65534, 0x1234), 65534},
        SizeCase{
            "past its cluster from sector 1", 2, 2100, {}, line("FILE", 5, 1, 2100, 0x1234), 2100},
        SizeCase{
            "past its track from sector 9", 3, 2100, {}, line("FILE", 5, 9, 2100, 0x1234), 2100},
        SizeCase{
            "cluster 5", 5, 10, {}, "FILE       TRACK:06 SECTOR:09 SIZE:000a MEMOFS:1234\n", 10},
        SizeCase{"cluster 255",
                 255,
                 300,
                 {},
                 "FILE       TRACK:83 SECTOR:09 SIZE:012c MEMOFS:1234\n",
                 300}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ListingTest, TheDirectoryEndsAtTheFirstEntryMarked0xFF) {
  FileSystemDisk empty;
  // The end mark in the very first entry empties this disk's listing but must not end the run: the
  // second disk is still read.
  empty.entry(Bytes(32, 0xFF)).file({"AFTER", 0, {1}});
  FileSystemDisk second;
  second.file({"ONE", 0, {1}}).entry(Bytes(32, 0xFF)).file({"HIDDEN", 2, {2}});
  const ProcessResult result = extract(concat({empty.build(), second.build()}));
  EXPECT_EQ(result.standardOutput, textLines(line("ONE", 4, 1, 1, 0)));
  EXPECT_EQ(workFiles().size(), 1u);
}

TEST_F(ListingTest, OnlyByte0OfAnEntryMarksTheEnd) {
  FileSystemDisk disk;
  // The literal is split because a hex escape takes every hex digit that follows, and B is one.
  disk.file({"A\xFF" "B", 0, {1}});          // 0xFF in byte 1: listed
  Bytes end = directoryEntry("\xFF" "HIDDEN", 2);  // 0xFF, then ordinary name bytes: the end
  disk.entry(end).file({"AFTER", 4, {2}});
  const ProcessResult result = extract(disk.build());
  EXPECT_EQ(result.standardOutput, textLines(line("A\xFF" "B", 4, 1, 1, 0)));
  const std::map<std::string, Bytes> expected = {{"A\xFF" "B", {1}}};
  EXPECT_EQ(workFiles(), expected);
}

// 64 entries of 32 bytes fill the eight directory sectors, so the walk has to stop at the table's
// size. Even clusters give each file its own track, from 4 to 67.
TEST_F(ListingTest, ADirectoryWithoutAnEndMarkListsAll64Entries) {
  FileSystemDisk disk;
  std::string expected;
  for (int j = 0; j < 64; ++j) {
    const std::string name = "F" + std::to_string(j);
    disk.file({name, static_cast<uint8_t>(2 * j), {static_cast<uint8_t>(j)}});
    expected += line(name, 4 + j, 1, 1, 0);
  }
  const ProcessResult result = extract(disk.build());
  EXPECT_EQ(result.standardOutput, textLines(expected));
  EXPECT_EQ(workFiles().size(), 64u);
}

TEST_F(ListingTest, DisksAreListedInTheirOrderWithNothingBetween) {
  std::vector<Bytes> disks;
  std::string expected;
  for (int d = 0; d < 3; ++d) {
    FileSystemDisk disk;
    for (int j = 0; j < 2; ++j) {
      const std::string name = "D" + std::to_string(d) + "F" + std::to_string(j);
      // Clusters 0 and 1 share track 4 and start at sectors 1 and 9. The memory offset and the
      // contents carry the disk's number, so data taken from a neighbouring disk would show.
      disk.file({name, static_cast<uint8_t>(j), {static_cast<uint8_t>(d)}, 0x100 * d});
      expected += line(name, 4, 1 + 8 * j, 1, 0x100 * d);
    }
    disks.push_back(disk.build());
  }
  const ProcessResult result = extract(concat(disks));
  EXPECT_EQ(result.standardOutput, textLines(expected));
  EXPECT_EQ(workFiles().size(), 6u);
}

TEST_F(ListingTest, OnlyTheEntriesOfADirectoryReadInFullAreListed) {
  FileSystemDisk shortDirectory;
  for (int j = 0; j < 40; ++j) shortDirectory.file({"S" + std::to_string(j), 0, {1}});
  // A sector holds eight entries, so the four sectors before the gap give 32 of the 40 entries.
  shortDirectory.removeSector(2, 8);  // sectors 4 to 7 hold entries 0 to 31
  const ProcessResult result = extract(shortDirectory.build());
  EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 32);
}

TEST_F(ListingTest, ADiskWithoutADirectoryListsNothingOfTheDiskBefore) {
  FileSystemDisk first;
  first.file({"FIRST", 0, {1, 2}});
  FileSystemDisk noDirectory;
  noDirectory.removeSector(2, 4);
  // The disk with a directory comes first, so entries kept from it would be printed a second time.
  const ProcessResult result = extract(concat({first.build(), noDirectory.build()}));
  EXPECT_EQ(result.standardOutput, textLines(line("FIRST", 4, 1, 2, 0)));
}

TEST_F(ListingTest, AFirstSectorThatCannotBeReadShowsZeros) {
  FileSystemDisk disk;
  // GOOD is read before LOST with a size and an offset that are not zero, so values left over from
  // it would appear in the line of LOST. Cluster 2 puts the header of LOST in the sector removed
  // below.
  disk.file({"GOOD", 0, pattern(40, 1), 0xABCD}).entry(directoryEntry("LOST", 2));
  disk.removeSector(5, 1);
  const ProcessResult result = extract(disk.build());
  // The name and the place come from the directory entry and are still printed; the size and the
  // offset come from the unread header.
  EXPECT_EQ(result.standardOutput,
            textLines(line("GOOD", 4, 1, 40, 0xABCD) + line("LOST", 5, 1, 0, 0)));
  EXPECT_EQ(workFiles().count("LOST"), 0u);
  EXPECT_EQ(result.standardError, textLines(support::kReadFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

}  // namespace
