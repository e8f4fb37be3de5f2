// Opening an image, finding its disks, selecting one and closing.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "d88_image.h"
#include "image_file_fixture.h"

namespace {

using image::D88Image;
using support::Bytes;
using support::concat;
using support::DiskBuilder;
using support::ImageFileTest;

Bytes disk(const std::string& name) { return DiskBuilder().name(name).build(); }
// Only the size field changes, not the bytes built, so a case can make the field disagree with the
// disk's real length.
Bytes disk(const std::string& name, int32_t storedSize) {
  return DiskBuilder().name(name).diskSize(storedSize).build();
}
Bytes zeros(size_t count) { return Bytes(count, 0); }

// The names of all disks found, in order, as their selection shows them.
std::vector<std::string> diskNames(D88Image& image) {
  // Each name is read right after its own selection, because diskName tells only of the disk
  // selected last.
  std::vector<std::string> names;
  for (int32_t i = 0; i < image.diskCount(); ++i) {
    EXPECT_TRUE(image.selectDisk(i)) << "disk " << i;
    names.push_back(image.diskName());
  }
  return names;
}

struct ScanCase {
  const char* what;
  Bytes file;
  std::vector<std::string> names;  // one per disk found, from each disk's header
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.what; }

// Fills the list up to 64 names, the most disks a scan finds, for scans that keep arriving at the
// same place.
std::vector<std::string> repeated(std::vector<std::string> head, const std::string& tail) {
  while (head.size() < 64) head.push_back(tail);
  return head;
}

std::vector<std::string> alternating(const std::string& even, const std::string& odd) {
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) names.push_back(i % 2 == 0 ? even : odd);
  return names;
}

std::vector<std::string> numbered(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("disk" + std::to_string(i));
  return names;
}

// The next disk is looked for at the current offset plus the size field, and needs 688 bytes for
// its header. A size of 1000 leads past 688 bytes of disk and 312 zeros to B. A size of 100 in a
// file of 788 bytes leaves exactly 688, and the zeros read there as size 0 repeat that place. For
// B at 688, a size of -688 leads back to A at 0, whose own size leads to B again.
std::vector<ScanCase> scanCases() {
  std::vector<Bytes> sixtyFive;
  // Every disk has its own name, so the expected list shows that the first 64 are kept and disk64
  // is the one dropped.
  for (int i = 0; i < 65; ++i) sixtyFive.push_back(disk("disk" + std::to_string(i)));
  const Bytes a = disk("A");
  return {
      {"empty file", {}, {}},
      {"shorter than a header", zeros(687), {}},
      {"one disk as long as the file", a, {"A"}},
      {"two disks back to back", concat({disk("A", 1000), zeros(312), disk("B")}), {"A", "B"}},
      {"687 trailing bytes are ignored", concat({a, zeros(687)}), {"A"}},
      {"688 trailing bytes are one more disk",
       concat({a, Bytes(688, 'x')}),
       {"A", std::string(16, 'x')}},
      {"a truncated last disk still counts", concat({a, disk("B", 100000)}), {"A", "B"}},
      {"size 0 repeats that disk up to 64", concat({a, disk("B", 0)}), repeated({"A"}, "B")},
      {"a size inside the header probes there", concat({disk("A", 100), zeros(100)}),
       repeated({"A"}, "")},
      {"only 64 of 65 disks", concat(sixtyFive), numbered(64)},
      {"a negative size before the file ends the scan",
       concat({a, disk("B", -100000)}),
       {"A", "B"}},
      {"a size that leaves 32-bit offsets ends the scan",
       concat({a, disk("B", INT32_MAX)}),
       {"A", "B"}},
      {"a size of 2^31 - 1 on the first disk", disk("A", INT32_MAX), {"A"}},
      {"a size moving back to an earlier disk is followed", concat({a, disk("B", -688)}),
       alternating("A", "B")},
  };
}

// Joins the image fixture with the parameter interface, so every case runs on a fixture of its
// own.
class ScanTest : public ImageFileTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, FindsTheDisksTheSizeFieldsLeadTo) {
  openImage(GetParam().file);
  EXPECT_EQ(image.diskCount(), static_cast<int32_t>(GetParam().names.size()));
  EXPECT_EQ(diskNames(image), GetParam().names);
}

// Test names may hold only letters, digits and underscores, so "empty file" becomes "empty_file".
// Descriptions that differ only in punctuation would collide, and gtest requires unique names.
INSTANTIATE_TEST_SUITE_P(Images, ScanTest, ::testing::ValuesIn(scanCases()), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
});

TEST_F(ImageFileTest, OpenFailsForAMissingFileAnEmptyPathAndADirectory) {
  EXPECT_FALSE(image.open((directory / "missing.d88").c_str()));
  EXPECT_FALSE(image.open(""));
  EXPECT_FALSE(image.open(directory.path().string().c_str()));
  // None of the failed opens leaves disks behind that could be selected.
  EXPECT_EQ(image.diskCount(), 0);
  EXPECT_FALSE(image.selectDisk(0));
}

TEST_F(ImageFileTest, SelectionTakesNameAndMediaTypeFromTheHeader) {
  const Bytes sixteen = DiskBuilder().name("ABCDEFGHIJKLMNOP").mediaType(0x20).build();
  // The explicit length of 8 carries the zero byte and the "GH" after it into the name; without it
  // the string would end at "ABCDE" and the test would not show that reading stops at the zero.
  const Bytes shortName = DiskBuilder().name(std::string("ABCDE\0GH", 8)).mediaType(0xFF).build();
  openImage(concat({sixteen, shortName}));

  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_STREQ(image.diskName(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(image.mediaType(), 32);
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_STREQ(image.diskName(), "ABCDE");
  // 0xFF must come back as 255, not sign-extended to -1, which is the answer when no disk is
  // current.
  EXPECT_EQ(image.mediaType(), 255);
  // The header is read again at every selection, so order does not matter.
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_STREQ(image.diskName(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(image.mediaType(), 32);
}

TEST_F(ImageFileTest, ASelectionOutsideTheDisksLeavesNoDiskCurrent) {
  // The second scan ends on a seek that fails, before the file: no third disk was ever stored.
  for (const Bytes& file :
       {concat({disk("A"), disk("B")}), concat({disk("A"), disk("B", -100000)})}) {
    openImage(file);
    ASSERT_EQ(image.diskCount(), 2);
    for (const int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
      // Disk 0 is made current again before each bad index, so the empty name and the -1 below
      // come from the failed selection and not from an earlier one.
      ASSERT_TRUE(image.selectDisk(0));
      EXPECT_FALSE(image.selectDisk(index)) << index;
      EXPECT_STREQ(image.diskName(), "") << index;
      EXPECT_EQ(image.mediaType(), -1) << index;
    }
  }
}

TEST_F(ImageFileTest, NothingIsCurrentBeforeAnyOpen) {
  EXPECT_FALSE(image.selectDisk(0));
  EXPECT_EQ(image.diskCount(), 0);
  EXPECT_EQ(image.mediaType(), -1);
  EXPECT_STREQ(image.diskName(), "");
}

TEST_F(ImageFileTest, CloseKeepsTheLastNameButNoDisks) {
  EXPECT_TRUE(image.open());  // nothing open: nothing to close
  openImage(DiskBuilder().name("KEPT").mediaType(3).build());
  ASSERT_TRUE(image.selectDisk(0));

  // Called without a path, open closes the file. The name outlives this, unlike a failed selection
  // or the opening of another file, which both clear it.
  EXPECT_TRUE(image.open());
  EXPECT_EQ(image.diskCount(), 0);
  EXPECT_EQ(image.mediaType(), -1);
  EXPECT_STREQ(image.diskName(), "KEPT");
  EXPECT_FALSE(image.selectDisk(0));
}

TEST_F(ImageFileTest, OpeningAnotherFileForgetsTheDiskOfTheFirst) {
  const Bytes first =
      DiskBuilder().name("FIRST").mediaType(7).track(0, support::standardTrack(0)).build();
  openImage(first);
  ASSERT_TRUE(image.selectDisk(0));
  unsigned char sector[256];
  // Proves that the sector can be read while its disk is selected, so the 0 at the end of the test
  // has something to differ from.
  ASSERT_EQ(image.readSector(0, 0, 0, 1, 1, sector, 256), 256);

  // The second file starts with the same disk as the first, so a selection carried over would
  // still find the sector at its old offset. The read of 0 bytes below therefore shows that the
  // selection itself is gone.
  ASSERT_TRUE(image.open(imageFile(concat({first, first}), "second.d88").c_str()));
  EXPECT_EQ(image.diskCount(), 2);
  EXPECT_STREQ(image.diskName(), "");
  EXPECT_EQ(image.mediaType(), -1);
  EXPECT_EQ(image.readSector(0, 0, 0, 1, 1, sector, 256), 0);
}

}  // namespace
