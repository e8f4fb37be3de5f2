// Writing every listed file to a host file in the working directory, and only there.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "file_system_builder.h"
#include "platform_probe.h"
#include "tool_messages.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::concat;
using support::FileSystemDisk;
using support::pattern;
using support::ProcessResult;
using support::textLines;

using support::kReadFailure;
using support::kWriteFailure;

// Tests plant host files in the work folder before a run and read them back afterwards with
// inWork. The outside folder holds what a run must not reach, such as the targets of links.
class ExtractionTest : public support::ToolRunTest {
 protected:
  void plant(const std::string& name, const Bytes& bytes) {
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(support::writeFile(work / name, bytes));
  }
  Bytes inWork(const std::string& name) const { return contentsOf(work.path() / name); }

  support::ScratchDirectory outside;
};

TEST_F(ExtractionTest, ContentsAreWrittenUntranslated) {
  // Text mode on Windows would write 0x0A as 0x0D 0x0A, and 0x1A can end a text file there, so
  // these bytes show any translation.
  const Bytes contents = {0x00, 0x0A, 0x0D, 0x1A, 0x0D, 0x0A, 0xFF};
  const ProcessResult result = extract(FileSystemDisk().file({"BIN", 0, contents}).build());
  EXPECT_EQ(inWork("BIN"), contents);
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(ExtractionTest, TheLaterOfTwoEntriesWithOneNameWins) {
  FileSystemDisk first;
  // The later file is the shorter one, so bytes left from the 300 before it would show behind its
  // 20.
  first.file({"SAME", 0, pattern(300, 1)}).file({"SAME", 2, pattern(20, 2)});
  EXPECT_EQ(extract(first.build()).exitStatus, 0);
  EXPECT_EQ(inWork("SAME"), pattern(20, 2));

  FileSystemDisk second;
  second.file({"SAME", 0, pattern(5, 3)});
  // The work folder still holds SAME from the first run, so this run also replaces a file that was
  // there before it started.
  EXPECT_EQ(extract(concat({first.build(), second.build()})).exitStatus, 0);
  EXPECT_EQ(inWork("SAME"), pattern(5, 3));
}

TEST_F(ExtractionTest, AnExistingFileIsTruncatedToTheNewContents) {
  plant("SHORT", Bytes(1000, 'x'));
  // A file without contents has no bytes to write, so only truncation at the open can empty this
  // one.
  plant("EMPTY", Bytes(1000, 'x'));
  plant("ONE", {'x'});
  extract(FileSystemDisk()
              .file({"SHORT", 0, {1, 2, 3}})
              .file({"EMPTY", 2, {}})
              .file({"ONE", 4, {}})
              .build());
  EXPECT_EQ(inWork("SHORT"), Bytes({1, 2, 3}));
  EXPECT_EQ(inWork("EMPTY"), Bytes());
  EXPECT_EQ(inWork("ONE"), Bytes());  // a file of one byte is emptied too
}

TEST_F(ExtractionTest, AFileWhoseFirstSectorIsMissingLeavesTheHostFileAlone) {
  plant("KEEP", {'o', 'l', 'd'});
  FileSystemDisk disk;
  disk.file({"KEEP", 0, pattern(10, 1)}).file({"NEW", 2, pattern(10, 2)});
  // Clusters 0 and 2 start at these two sectors, which hold the headers. Without a header the size
  // is unknown, so the host file must be neither created nor truncated before the first sector is
  // read.
  disk.removeSector(4, 1).removeSector(5, 1);
  const ProcessResult result = extract(disk.build());
  EXPECT_EQ(inWork("KEEP"), Bytes({'o', 'l', 'd'}));
  EXPECT_FALSE(fs::exists(work.path() / "NEW"));
  EXPECT_EQ(result.standardError, textLines(kReadFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, ARunCutShortWritesOnlyTheBytesItDelivered) {
  // The first file fills the buffer with its own bytes; the second ends at a missing sector
  // and must not receive any of them.
  FileSystemDisk disk;
  // BIG takes 4005 bytes with its header, the 16 sectors of track 4, and CUT starts on track 6
  // with cluster 4.
  disk.file({"BIG", 0, pattern(4000, 9)}).file({"CUT", 4, pattern(1000, 1)});
  disk.removeSector(6, 3);
  const ProcessResult result = extract(disk.build());
  // CUT needs 1005 bytes, four sectors. The third is missing, so two sectors less the header
  // remain: 512 - 5 = 507 bytes.
  EXPECT_EQ(inWork("CUT"), pattern(2 * 256 - 5, 1));
  EXPECT_EQ(inWork("BIG"), pattern(4000, 9));
  EXPECT_EQ(result.standardError, textLines(kReadFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, AFileWhoseLastPartlyUsedSectorIsMissingIsShort) {
  // 5 + 300 bytes: all of sector 1 and 49 bytes of sector 2, which is missing.
  FileSystemDisk disk;
  disk.file({"TAIL", 0, pattern(300, 3)});
  disk.removeSector(4, 2);
  const ProcessResult result = extract(disk.build());
  // The 251 bytes of the first sector are kept as a short file, and the run still reports the
  // failed read.
  EXPECT_EQ(inWork("TAIL"), pattern(256 - 5, 3));
  EXPECT_EQ(result.standardError, textLines(kReadFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, ATruncatedImageGivesTheWholeSectorsBeforeTheCut) {
  Bytes image = FileSystemDisk().file({"TAIL", 0, pattern(1000, 4)}).build();
  // The disk's last track is track 4; cut it in the middle of the third sector's data.
  const size_t thirdSectorData = image.size() - 16 * 272 + 2 * 272 + 16;
  image.resize(thirdSectorData + 100);
  const ProcessResult result = extract(image);
  EXPECT_EQ(result.standardOutput.substr(0, 4), "TAIL");
  // The 100 bytes left of the third sector are dropped, because a sector counts only when it is
  // whole: 512 - 5 = 507.
  EXPECT_EQ(inWork("TAIL"), pattern(2 * 256 - 5, 4));
  EXPECT_EQ(result.standardError, textLines(kReadFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, NamesThatCouldLeadOutOfTheDirectoryAreNeverOpened) {
  // The folder exists so that opening SUB/X would succeed; without it the open would fail anyway
  // and the test would prove nothing.
  fs::create_directory(work.path() / "SUB");
  FileSystemDisk disk;
  disk.file({".", 0, {1}}).file({"..", 2, {2}}).file({"SUB/X", 4, {3}}).file({"/", 6, {4}});
  disk.file({"../UP", 8, {5}}).file({"OK", 10, {6}});
  const ProcessResult result = extract(disk.build());

  // A refused name is still listed: six lines, though only OK becomes a file.
  EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 6);
  EXPECT_TRUE(fs::is_empty(work.path() / "SUB"));
  EXPECT_FALSE(fs::exists(work.path().parent_path() / "UP"));
  const std::map<std::string, Bytes> expected = {{"OK", {6}}, {"SUB (not a regular file)", {}}};
  EXPECT_EQ(workFiles(), expected);
  // Five files are refused, but the message appears once.
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, ASymbolicLinkUnderTheNameIsNeverFollowed) {
  SKIP_WITHOUT_POSIX("symbolic links");
  const std::string target = outside / "target";
  ASSERT_TRUE(support::writeFile(target, {'k', 'e', 'e', 'p'}));
  fs::create_symlink(target, work.path() / "LINK");
  // Opening a dangling link to create a file would create its target, so the test also checks that
  // nothing appears outside.
  fs::create_symlink(outside / "nothing", work.path() / "DANGLING");
  FileSystemDisk disk;
  disk.file({"LINK", 0, pattern(10, 1)}).file({"DANGLING", 2, pattern(10, 2)});
  // An ordinary file after the refused ones shows that the walk goes on.
  disk.file({"AFTER", 4, {7}});
  const ProcessResult result = extract(disk.build());

  EXPECT_EQ(contentsOf(target), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(fs::is_symlink(work.path() / "LINK"));
  EXPECT_TRUE(fs::is_symlink(work.path() / "DANGLING"));
  EXPECT_FALSE(fs::exists(outside / "nothing"));
  EXPECT_EQ(inWork("AFTER"), Bytes({7}));
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

#ifndef _WIN32
// A link that appears under a file's name between the look at the name and the open, again and
// again over many runs, is never followed: the file outside stays as it was.
TEST_F(ExtractionTest, ALinkSwappedInBeforeTheOpenIsNeverFollowed) {
  const std::string target = outside / "target";
  ASSERT_TRUE(support::writeFile(target, {'k', 'e', 'e', 'p'}));
  const std::string image = imagePath(FileSystemDisk().file({"NAME", 0, pattern(10, 1)}).build());
  const std::string name = (work.path() / "NAME").string();
  // Shared by both threads, hence atomic.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    // Either call may fail when the tool has just created or replaced the name; the results do not
    // matter, as the loop only has to keep the name changing.
    while (!stop) {
      ::symlink(target.c_str(), name.c_str());
      ::unlink(name.c_str());
    }
  });
  // The loop ends at the first change of the target. A run's own status is not checked, since it
  // depends on whether the link was there at that moment.
  for (int run = 0; run < 300 && contentsOf(target) == Bytes({'k', 'e', 'e', 'p'}); ++run) {
    runExtract({image});
  }
  // The flag must be set before the join, which would otherwise wait forever.
  stop = true;
  swapper.join();
  EXPECT_EQ(contentsOf(target), Bytes({'k', 'e', 'e', 'p'}));
}
#endif

TEST_F(ExtractionTest, ADirectoryUnderTheNameIsLeftAlone) {
  fs::create_directory(work.path() / "DIR");
  const ProcessResult result =
      extract(FileSystemDisk().file({"DIR", 0, pattern(10, 2)}).file({"AFTER", 2, {7}}).build());
  EXPECT_TRUE(fs::is_empty(work.path() / "DIR"));
  EXPECT_EQ(inWork("AFTER"), Bytes({7}));
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, AFifoUnderTheNameIsLeftAlone) {
  SKIP_WITHOUT_POSIX("FIFOs");
  // Opening a FIFO for writing normally blocks until a reader comes, so a tool that simply opened
  // the name would hang here.
  ASSERT_TRUE(support::makeFifo(work / "PIPE"));
  const ProcessResult result =
      extract(FileSystemDisk().file({"PIPE", 0, pattern(10, 1)}).file({"AFTER", 2, {7}}).build());
  EXPECT_TRUE(fs::is_fifo(work.path() / "PIPE"));
  EXPECT_EQ(inWork("AFTER"), Bytes({7}));
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, AFifoWithAReaderIsNotWrittenEither) {
  SKIP_WITHOUT_POSIX("FIFOs");
  ASSERT_TRUE(support::makeFifo(work / "PIPE"));
  // With a reader already waiting, an open for writing would succeed at once, so only the reader's
  // side can tell that it happened.
  const int reader = support::openFifoReader(work / "PIPE");
  ASSERT_GE(reader, 0);
  const ProcessResult result = extract(FileSystemDisk().file({"PIPE", 0, pattern(10, 1)}).build());
  EXPECT_FALSE(support::writerCameAndClose(reader)) << "the FIFO's reader was released";
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, AHostFileThatCannotBeWrittenInFullIsAFailure) {
  SKIP_WITHOUT_POSIX("file size limits");
  FileSystemDisk first;
  first.file({"SMALL", 0, pattern(100, 1)}).file({"LARGE", 2, pattern(3000, 2)});
  FileSystemDisk second;
  second.file({"NEXT", 0, pattern(200, 3)});
  support::ProcessOptions options;
  // SMALL and NEXT fit into 1024 bytes and LARGE does not. Passing a file size limit raises
  // SIGXFSZ, which ends a process by default, so the exit status also shows that the run survived
  // it.
  options.fileSizeLimit = 1024;
  const ProcessResult result = extract(concat({first.build(), second.build()}), options);

  EXPECT_EQ(inWork("SMALL"), pattern(100, 1));
  EXPECT_EQ(inWork("LARGE"), pattern(1024, 2));  // as far as it was written
  EXPECT_EQ(inWork("NEXT"), pattern(200, 3));    // the walk went on
  EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 3);
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(ExtractionTest, AListingThatCannotBeWrittenIsAFailure) {
  SKIP_WITHOUT_POSIX("a closed descriptor, /dev/full");
  support::ProcessOptions options;
  // Writes to /dev/full fail for lack of space. A listing this short can sit in a buffer until the
  // end, so the failure may first show when it is flushed.
  options.standardOutputPath = "/dev/full";
  const ProcessResult result =
      extract(FileSystemDisk().file({"FILE", 0, pattern(10, 1)}).build(), options);
  EXPECT_EQ(inWork("FILE"), pattern(10, 1));
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);

  // A listing of more than one buffer: it fails while the walk goes on, not only at the end.
  const ProcessResult many = extract(support::disksOfManyFiles(2), options);
  // The last file of the second disk is there, so the failed listing did not stop the extraction.
  EXPECT_EQ(inWork("D1F63"), Bytes({63}));
  EXPECT_EQ(many.standardError, textLines(kWriteFailure));
  EXPECT_EQ(many.exitStatus, 2);
}

TEST_F(ExtractionTest, NamesWindowsReadsAsAPathOrADeviceAreNeverOpenedThere) {
  const std::string shiftJisWithBackslash = "\x83\x5C\x83\x74\x83\x67";  // ソフト
  FileSystemDisk disk;
  // Windows takes CON, NUL and COM1 as devices in either case, NUL even with an extension. A
  // backslash or a drive letter makes a path, and a trailing dot is dropped, so END. would land
  // under another name.
  disk.file({"CON", 0, {1}}).file({"nul.txt", 2, {2}}).file({"Com1", 4, {3}});
  disk.file({"A\\B", 6, {4}}).file({"C:X", 8, {5}}).file({"END.", 10, {6}});
  disk.file({shiftJisWithBackslash, 12, {7}}).file({"OK", 14, {8}});
  const ProcessResult result = extract(disk.build());

  std::map<std::string, Bytes> expected = {{"OK", {8}}};
  // POSIX systems reserve only the slash and the zero byte in a name, so all eight files are
  // written there.
  if (support::kPosix) {
    expected.insert({{"CON", {1}},
                     {"nul.txt", {2}},
                     {"Com1", {3}},
                     {"A\\B", {4}},
                     {"C:X", {5}},
                     {"END.", {6}},
                     {shiftJisWithBackslash, {7}}});
  } else if (support::isLeadByteHere(0x83)) {
    // Only a double-byte code page reads 0x5C after 0x83 as part of one character.
    expected[shiftJisWithBackslash] = {7};
  }
  EXPECT_EQ(workFiles(), expected);
  EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 8);
  // On Windows the refused names are files not written.
  EXPECT_EQ(result.exitStatus, support::kPosix ? 0 : 2);
}

}  // namespace
