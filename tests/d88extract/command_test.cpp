// The command's argument, its messages and its exit status, run as a process.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "platform_probe.h"
#include "tool_messages.h"
#include "tool_run_fixture.h"

namespace {

using support::Bytes;
using support::ProcessResult;
using support::runProcess;
using support::textLines;

using support::kOpenFailure;

using support::kToolPath;

class CommandTest : public support::ToolRunTest {
 protected:
  // Asks about the directory the tool runs in; the images lie in a directory of their own and so
  // don't count.
  bool workIsEmpty() const { return std::filesystem::is_empty(work.path()); }
};

// Counts bytes, not characters, so saving the message in another encoding such as UTF-8 would show
// here.
TEST(OpenFailureMessage, IsTheTwentyNineShiftJisBytes) { EXPECT_EQ(kOpenFailure.size(), 29u); }

// Measures the built programs on disk, without running them. The limit of 8u << 20 is 8,388,608
// bytes, far below the storage itself, so one large object carried into a file is enough to fail.
TEST(ProgramFiles, CarryNoneOfTheirFixedStorage) {
  // The programs' fixed storage, hundreds of megabytes, starts as zeros that the loader makes;
  // a member of it with any other first value would carry its whole object into the file.
  constexpr std::uintmax_t kMostBytes = 8u << 20;
  for (const char* program : {D88EXTRACT_PATH, D88_PATH}) {
    EXPECT_LT(std::filesystem::file_size(program), kMostBytes) << program;
  }
}

// Tries none, two and three arguments. The first is a valid image wherever there is one, so only
// the count can be what the tool refuses.
TEST_F(CommandTest, AWrongNumberOfArgumentsGivesTheUsage) {
  const std::string valid = imagePath(support::DiskBuilder().build());
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{}, {valid, valid}, {valid, "x", "y"}}) {
    const ProcessResult result = runExtract(arguments);
    EXPECT_EQ(result.standardError, textLines("Usage: " + kToolPath + " [d88file]\n"));
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 1);
  }
  // Checked once after all three runs: a file left by any of them would still be there.
  EXPECT_TRUE(workIsEmpty());
}

TEST_F(CommandTest, WithoutAProgramNameTheUsageNamesTheTool) {
  SKIP_WITHOUT_POSIX("an empty argument vector; a Windows process always has a command line");
  support::ProcessOptions options;
  options.emptyArgumentVector = true;
  // The tool is still started by its path, but receives no argv[0] to print, so the usage must
  // fall back on a fixed name.
  const ProcessResult result = runProcess(kToolPath, {}, options);
  // Compared without textLines, since this point is reached only on POSIX, where lines end in a
  // plain \n.
  EXPECT_EQ(result.standardError, "Usage: d88extract [d88file]\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(CommandTest, AFileThatCannotBeOpenedGivesTheOpenFailure) {
  // A missing file, an empty path and an existing directory must all end in the same message and
  // status.
  for (const std::string& path : {images / "missing.d88", std::string(), images.path().string()}) {
    const ProcessResult result = runExtract({path});
    EXPECT_EQ(result.standardError, textLines(kOpenFailure)) << path;
    EXPECT_EQ(result.standardOutput, "") << path;
    EXPECT_EQ(result.exitStatus, 1) << path;
  }
}

TEST_F(CommandTest, AFileWithoutADiskIsDoneSilently) {
  // An empty file, and one of 687 bytes, a single byte short of the 688-byte disk header. Both
  // open, so unlike a path that can't be opened they end with status 0.
  for (const Bytes& bytes : {Bytes{}, Bytes(687, 0x41)}) {
    const ProcessResult result = runExtract({imagePath(bytes)});
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 0);
  }
  EXPECT_TRUE(workIsEmpty());
}

}  // namespace
