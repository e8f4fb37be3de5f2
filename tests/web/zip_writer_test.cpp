// The page's zip: read back by an independent reader, Python's zipfile, where the machine has
// Python (as every machine that builds the page does).
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88_builder.h"
#include "platform_probe.h"
#include "process_runner.h"
#include "scratch_directory.h"

namespace {

// Checks the zip writer alone: its checksum, an archive read back by Python, and its refusals. An
// archive is made by start, which takes the output function and its context, then the add calls,
// then finish, which may carry a comment. Here append collects the output in a string. The refusal
// test never finishes its archives, as it looks only at what add returns.
void append(const unsigned char* bytes, int32_t count, void* context) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes),
                                             static_cast<size_t>(count));
}

TEST(ZipWriter, TheChecksumIsZips) {
  // The usual CRC-32 check input; the length 9 leaves out the terminating zero.
  const std::string check = "123456789";
  EXPECT_EQ(web::crc32(reinterpret_cast<const unsigned char*>(check.data()), 9), 0xCBF43926u);
  EXPECT_EQ(web::crc32(nullptr, 0), 0u);
}

TEST(ZipWriter, AnIndependentReaderTakesTheArchiveWithItsUtf8Names) {
  SKIP_WITHOUT_POSIX("Python's zipfile on the build machine");
  static web::ZipWriter zip;
  std::string archive;
  zip.start(append, &archive);
  const std::string first = "first file\n";
  // More than 16 bits can count: a length cut to 16 bits would print as 4464 instead of 70000.
  const std::string big(70000, 'x');
  ASSERT_TRUE(zip.addFolder("disk00/"));
  ASSERT_TRUE(zip.add("disk00/README", reinterpret_cast<const unsigned char*>(first.data()),
                      static_cast<int32_t>(first.size())));
  ASSERT_TRUE(zip.add("disk01/データ", reinterpret_cast<const unsigned char*>(big.data()),
                      static_cast<int32_t>(big.size())));
  ASSERT_TRUE(zip.add("EMPTY", nullptr, 0));
  zip.finish("1 file cut short: see PROBLEMS.txt");
  support::ScratchDirectory scratch;
  const std::string path = scratch / "archive.zip";
  ASSERT_TRUE(support::writeFile(path, support::Bytes(archive.begin(), archive.end())));
  // Flag 0x800 marks a name as UTF-8 and prints as 2048; compression type 0 means stored. The
  // upper 16 bits of the external attributes hold the Unix mode, 0o40755 for a folder and 0o100644
  // for a file. Empty content prints no hex, which leaves two spaces in a row.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "    data = z.read(i)\n"
      "    print(i.filename, i.flag_bits & 0x800, i.compress_type, len(data), data[:4].hex(),\n"
      "          oct(i.external_attr >> 16), i.date_time)\n"
      "print(z.comment.decode())\n";
  const support::ProcessResult result =
      support::runProcess("/usr/bin/python3", {"/usr/bin/python3", "-c", script, path});
  // Only a status of -1 skips the test; a script that ran and failed still fails it below.
  if (result.exitStatus == -1) GTEST_SKIP() << "no python3 here";
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput,
            "disk00/ 2048 0 0  0o40755 (1980, 1, 1, 0, 0, 0)\n"
            "disk00/README 2048 0 11 66697273 0o100644 (1980, 1, 1, 0, 0, 0)\n"
            "disk01/データ 2048 0 70000 78787878 0o100644 (1980, 1, 1, 0, 0, 0)\n"
            "EMPTY 2048 0 0  0o100644 (1980, 1, 1, 0, 0, 0)\n"
            "1 file cut short: see PROBLEMS.txt\n");
}

TEST(ZipWriter, AFileBeyondWhatTheArchiveHoldsIsRefused) {
  static web::ZipWriter zip;
  std::string archive;
  zip.start(append, &archive);
  const unsigned char byte = 1;
  // The same name each time is accepted, so only the number of entries can bring the refusal that
  // follows.
  for (int32_t k = 0; k < web::ZipWriter::kMostFiles; ++k) ASSERT_TRUE(zip.add("F", &byte, 1));
  EXPECT_FALSE(zip.add("F", &byte, 1));
  // Starting again clears the full entry count, even without a finish before it.
  zip.start(append, &archive);
  EXPECT_FALSE(zip.add(std::string(70000, 'n').c_str(), &byte, 1));  // longer than a zip holds
  // A refused name leaves the archive open for further entries.
  EXPECT_TRUE(zip.add("F", &byte, 1));
}

}  // namespace
