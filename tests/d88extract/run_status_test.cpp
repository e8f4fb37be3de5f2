// What a run ends with when some listed file is not read or not written whole, when the image
// cannot be positioned, and what it leaves alone: the status, the messages and the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file_system_builder.h"
#include "platform_probe.h"
#include "tool_messages.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::FileSystemDisk;
using support::kOpenFailure;
using support::kReadFailure;
using support::kWriteFailure;
using support::pattern;
using support::ProcessOptions;
using support::ProcessResult;
using support::textLines;

using Files = std::map<std::string, Bytes>;

// An image of two small files, OLD and NEW.
Bytes twoFiles() {
  return FileSystemDisk().file({"OLD", 0, pattern(10, 1)}).file({"NEW", 2, pattern(20, 2)}).build();
}

class RunStatusTest : public support::ToolRunTest {
 protected:
  ProcessResult run(const std::string& path, ProcessOptions options = {}) {
    return runExtract({path}, options);
  }
};

// Cases where the host refuses to create or open a file: each lists both files, writes what it
// can, and ends with the write failure.
struct RefusalCase {
  const char* what;
  std::function<void(const fs::path& work, ProcessOptions&)> prepare;
  Files expected;
  bool needsUnprivileged = false;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class HostRefusalTest : public RunStatusTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HostRefusalTest, TheWalkGoesOnAndEndsWithTheWriteFailure) {
  SKIP_WITHOUT_POSIX("permissions, resource limits and devices of POSIX systems");
  const RefusalCase& c = GetParam();
  ProcessOptions options;
  c.prepare(work.path(), options);
  const std::vector<std::string> entered = {work.path().string(), images.path().string()};
  if (c.needsUnprivileged && !support::canRunUnprivileged(support::kToolPath, entered)) {
    GTEST_SKIP() << "the tests run as root, and an unprivileged child cannot run the built tool "
                    "here (it cannot become nobody, or nobody cannot reach the tool or the "
                    "folders: a checkout in a private folder)";
  }
  const ProcessResult result = extract(twoFiles(), options);

  EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 2);
  EXPECT_EQ(result.standardError, textLines(kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
  support::changeMode(work.path(), 0755);
  EXPECT_EQ(workFiles(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostRefusalTest,
    ::testing::Values(
        RefusalCase{"unwritable current directory",
                    [](const fs::path& work, ProcessOptions& o) {
                      fs::permissions(work, fs::perms(0555));
                      o.unprivileged = true;
                    },
                    {},
                    true},
        RefusalCase{"existing read-only file",
                    [](const fs::path& work, ProcessOptions& o) {
                      fs::permissions(work, fs::perms(0777));
                      support::writeFile((work / "OLD").string(), {'o', 'l', 'd'});
                      fs::permissions(work / "OLD", fs::perms(0444));
                      o.unprivileged = true;
                    },
                    {{"OLD", {'o', 'l', 'd'}}, {"NEW", pattern(20, 2)}},
                    true},
        // Standard input, output and error and the image take all four descriptors.
        RefusalCase{"no descriptor left for a host file",
                    [](const fs::path&, ProcessOptions& o) { o.openFileLimit = 4; },
                    {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The image itself under a host name, by its own name or through a hard link, is never opened
// for writing: it stays whole and the rest is extracted.
TEST_F(RunStatusTest, TheImageUnderAHostNameIsLeftWhole) {
  const Bytes image = FileSystemDisk()
                          .file({"SELF", 0, pattern(10, 1)})
                          .file({"NEXT", 2, pattern(3000, 2)})
                          .file({"LAST", 8, pattern(30, 3)})
                          .build();
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "a hard link in the current directory" : "the image by its name");
    for (const auto& entry : fs::directory_iterator(work.path())) fs::remove(entry.path());
    std::string path = work / "SELF";
    ASSERT_TRUE(support::writeFile(hardLink ? images / "image.d88" : path, image));
    if (hardLink) {
      fs::create_hard_link(images / "image.d88", path);
      path = images / "image.d88";
    }
    const ProcessResult result = run(support::nativePath(path));
    EXPECT_EQ(contentsOf(work.path() / "SELF"), image);
    const Files expected = {{"SELF", image}, {"NEXT", pattern(3000, 2)}, {"LAST", pattern(30, 3)}};
    EXPECT_EQ(workFiles(), expected);
    EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 3);
    EXPECT_EQ(result.standardError, textLines(kWriteFailure));
    EXPECT_EQ(result.exitStatus, 2);
  }
}

TEST_F(RunStatusTest, AnImageThatCannotBePositionedCannotBeOpened) {
  SKIP_WITHOUT_POSIX("pipes, FIFOs and /dev/null");
  const Bytes image = twoFiles();
  ProcessOptions fromPipe;
  fromPipe.standardInput = std::string(image.begin(), image.end());
  const std::string fifo = images / "fifo.d88";
  ASSERT_TRUE(support::makeFifo(fifo));
  // A FIFO without a writer must not make the tool wait.
  for (const ProcessResult& result : {run("/dev/stdin", fromPipe), run(fifo)}) {
    EXPECT_EQ(result.standardError, kOpenFailure);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 1);
  }
  EXPECT_TRUE(fs::is_empty(work.path()));
  // A device that can be positioned opens, and holds no disk.
  EXPECT_EQ(run("/dev/null").exitStatus, 0);
}

// The listing line of a file that the file system builder put at a cluster.
std::string listingLine(const std::string& name, int cluster, int size, int memoryOffset = 0) {
  char line[64];
  std::snprintf(line, sizeof line, "%-9s  TRACK:%02x SECTOR:%02x SIZE:%04x MEMOFS:%04x\n",
                name.c_str(), 4 + cluster / 2, cluster % 2 == 0 ? 1 : 9, size, memoryOffset);
  return line;
}

// What the run's neighbours meet: the reader of its listing, the image and a FIFO under host
// names, and the files of standard output and standard error under host names. Each case lists
// every file, writes every other one, and ends with the write failure.
struct NeighbourCase {
  const char* what;
  Files before;  // in the work folder before the run
  // Prepares the options and the work folder, where the image already lies as images/image.d88.
  std::function<void(const fs::path& work, const fs::path& images, ProcessOptions&)> prepare;
  Files expected;
  const char* watched = nullptr;  // a name that must not be opened for writing
  bool fifoReader = false;        // a reader waits on the FIFO PIPE during the run
};

void PrintTo(const NeighbourCase& c, std::ostream* out) { *out << c.what; }

// Three disks of 64 files: a listing larger than the buffer of a pipe, and the files it writes.
Bytes manyFiles() { return support::disksOfManyFiles(3); }

Files manyFilesWritten() {
  Files files;
  for (int d = 0; d < 3; ++d) {
    for (int j = 0; j < 64; ++j) files[support::manyFilesName(d, j)] = {static_cast<uint8_t>(j)};
  }
  return files;
}

const Bytes kReadme = pattern(45, 1);
const Bytes kBytes = {0x00, 0x0A, 0x0D, 0x1A};

Bytes readmeAndBytes() {
  return FileSystemDisk().file({"README", 0, kReadme}).file({"BYTES", 2, kBytes, 0xC000}).build();
}

const std::string kReadmeListing =
    listingLine("README", 0, 45) + listingLine("BYTES", 2, 4, 0xC000);

class NeighbourTest : public RunStatusTest, public ::testing::WithParamInterface<NeighbourCase> {
 protected:
  static Bytes imageOf(const NeighbourCase& c) {
    const std::string what = c.what;
    if (what.find("reader of the listing") != std::string::npos) return manyFiles();
    if (what.find("image") != std::string::npos) {
      return FileSystemDisk().file({"IMAGE", 0, pattern(10, 1)}).file({"AFTER", 2, {7}}).build();
    }
    if (what.find("FIFO") != std::string::npos) {
      return FileSystemDisk().file({"PIPE", 0, pattern(10, 1)}).file({"AFTER", 2, {7}}).build();
    }
    if (what.find("standard error") != std::string::npos) {
      return FileSystemDisk().file({"ERRORS", 0, pattern(10, 1)}).file({"AFTER", 2, {7}}).build();
    }
    return readmeAndBytes();
  }
};

TEST_P(NeighbourTest, EveryOtherFileIsWrittenAndTheNeighbourIsLeftAlone) {
  SKIP_WITHOUT_POSIX("pipes, FIFOs, hard links, redirections and a watch on opens");
  const NeighbourCase& c = GetParam();
  const Bytes image = imageOf(c);
  const std::string path = imagePath(image);
  for (const auto& [name, bytes] : c.before) support::writeFile((work / name), bytes);
  ProcessOptions options;
  c.prepare(work.path(), images.path(), options);
  int reader = -1;
  if (c.fifoReader) {
    ASSERT_TRUE(support::makeFifo(work / "PIPE"));
    reader = support::openFifoReader(work / "PIPE");
    ASSERT_GE(reader, 0);
  }
  std::unique_ptr<support::WriteOpenWatch> watch;
  if (c.watched != nullptr) {
    watch = std::make_unique<support::WriteOpenWatch>(work.path() / c.watched);
    ASSERT_TRUE(watch->watching());
  }

  const ProcessResult result = runExtract({path}, options);

  if (watch) {
    EXPECT_FALSE(watch->sawWriteOpen()) << c.watched << " was opened for writing";
  }
  if (reader >= 0) {
    EXPECT_FALSE(support::writerCameAndClose(reader)) << "the FIFO's reader was released";
  }
  Files expected = c.expected;
  if (c.watched != nullptr && std::string(c.watched) == "IMAGE") expected["IMAGE"] = image;
  EXPECT_EQ(workFiles(), expected);
  EXPECT_EQ(result.standardError, kWriteFailure);
  EXPECT_EQ(result.exitStatus, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeighbourTest,
    ::testing::Values(
        NeighbourCase{"a reader of the listing that exits at once", {},
                      [](const fs::path&, const fs::path&, ProcessOptions& o) {
                        o.brokenPipeOutput = true;
                      },
                      manyFilesWritten()},
        NeighbourCase{"the image under a host name", {},
                      [](const fs::path& work, const fs::path& images, ProcessOptions&) {
                        fs::create_hard_link(images / "image.d88", work / "IMAGE");
                      },
                      {{"AFTER", {7}}},
                      "IMAGE"},
        NeighbourCase{"a FIFO with a waiting reader under a name", {},
                      [](const fs::path&, const fs::path&, ProcessOptions&) {},
                      {{"PIPE (not a regular file)", {}}, {"AFTER", {7}}},
                      "PIPE",
                      true},
        NeighbourCase{"standard output into a host name, emptied first",
                      {{"README", {'o', 'l', 'd'}}},
                      [](const fs::path& work, const fs::path&, ProcessOptions& o) {
                        o.standardOutputPath = (work / "README").string();
                      },
                      {{"README", Bytes(kReadmeListing.begin(), kReadmeListing.end())},
                       {"BYTES", kBytes}}},
        NeighbourCase{"standard output appended to a host name",
                      {{"BYTES", {'o', 'l', 'd', '\n'}}},
                      [](const fs::path& work, const fs::path&, ProcessOptions& o) {
                        o.standardOutputPath = (work / "BYTES").string();
                        o.appendStandardOutput = true;
                      },
                      {{"README", kReadme},
                       {"BYTES", [] {
                          const std::string held = "old\n" + kReadmeListing;
                          return Bytes(held.begin(), held.end());
                        }()}}},
        NeighbourCase{"standard error into a host name", {},
                      [](const fs::path& work, const fs::path&, ProcessOptions& o) {
                        o.standardErrorPath = (work / "ERRORS").string();
                      },
                      {{"ERRORS", Bytes(kWriteFailure.begin(), kWriteFailure.end())},
                       {"AFTER", {7}}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RunStatusTest, AReadErrorOfTheImageIsAFileNotRead) {
  SKIP_WITHOUT_POSIX("/proc/self/mem, a regular file whose read at offset 0 fails");
  // Nothing can be listed, and the failed read is still reported.
  const ProcessResult result = run("/proc/self/mem");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, kReadFailure);
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(RunStatusTest, ATerminalAsTheImageCannotBeOpened) {
  SKIP_WITHOUT_POSIX("a pseudo-terminal");
  const support::TerminalPair terminal = support::openTerminalPair();
  ASSERT_GE(terminal.master, 0);
  const ProcessResult result = run(terminal.slavePath);
  support::closeTerminal(terminal);
  EXPECT_EQ(result.standardError, kOpenFailure);
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(RunStatusTest, ABlankDiskIsNoFailure) {
  const ProcessResult result = extract(support::DiskBuilder().name("BLANK").build());
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(RunStatusTest, BothKindsOfFailureAreReportedOnceEachInOrder) {
  FileSystemDisk disk;
  disk.file({"CUT1", 0, pattern(600, 1)}).file({"CUT2", 4, pattern(600, 2)});
  disk.file({"", 8, {1}}).file({"", 10, {2}});
  disk.removeSector(4, 2).removeSector(6, 2);
  const ProcessResult result = extract(disk.build());
  EXPECT_EQ(result.standardError, textLines(kReadFailure + kWriteFailure));
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(RunStatusTest, AClosedStandardOutputIsAListingNotWritten) {
  SKIP_WITHOUT_POSIX("a closed descriptor");
  ProcessOptions options;
  options.closedStandardOutput = true;
  ProcessResult result = extract(twoFiles(), options);
  // The host files do not take the place of standard output.
  const Files expected = {{"OLD", pattern(10, 1)}, {"NEW", pattern(20, 2)}};
  EXPECT_EQ(workFiles(), expected);
  EXPECT_EQ(result.standardError, kWriteFailure);
  EXPECT_EQ(result.exitStatus, 2);

  // Without a line to list, nothing is lost.
  result = extract(support::DiskBuilder().build(), options);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(RunStatusTest, OnATerminalControlBytesOfANameAreShownAsQuestionMarks) {
  SKIP_WITHOUT_POSIX("a pseudo-terminal");
  const std::string clear = "\x1B[2J\x07";
  const std::string fakeLine = "A\nB\r\x7F";
  const Bytes image =
      FileSystemDisk().file({clear, 0, {1}}).file({fakeLine, 2, {2}}).build();
  ProcessOptions terminal;
  terminal.terminalOutput = true;
  ProcessResult result = extract(image, terminal);
  EXPECT_EQ(result.standardOutput,
            "?[2J?      TRACK:04 SECTOR:01 SIZE:0001 MEMOFS:0000\n"
            "A?B??      TRACK:05 SECTOR:01 SIZE:0001 MEMOFS:0000\n");
  EXPECT_EQ(result.exitStatus, 0);
  // The host files keep the bytes, and a listing into a file shows them as they are.
  const Files expected = {{clear, {1}}, {fakeLine, {2}}};
  EXPECT_EQ(workFiles(), expected);
  result = extract(image);
  EXPECT_EQ(result.standardOutput, clear + "      TRACK:04 SECTOR:01 SIZE:0001 MEMOFS:0000\n" +
                                       fakeLine + "      TRACK:05 SECTOR:01 SIZE:0001 MEMOFS:0000\n");
}

TEST_F(RunStatusTest, ANewHostFileHasTheModeTheUmaskLeaves) {
  SKIP_WITHOUT_POSIX("a umask and file modes");
  for (const unsigned mask : {0u, 027u}) {
    ProcessOptions options;
    options.umask = mask;
    fs::remove(work.path() / "OLD");
    ASSERT_EQ(extract(twoFiles(), options).exitStatus, 0);
    EXPECT_EQ(support::permissionsOf(work / "OLD"), static_cast<int>(0666 & ~mask))
        << "umask " << mask;
  }
}

}  // namespace
