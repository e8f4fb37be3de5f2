// The command's argument, its messages and its exit status, run as a process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88_builder.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "tool_messages.h"

namespace {

using d88test::Bytes;
using d88test::ProcessResult;
using d88test::runProcess;
using d88test::textLines;

using d88test::kOpenFailure;

const std::string kTool = d88test::nativePath(D88EXTRACT_PATH);

class CommandTest : public ::testing::Test {
 protected:
  // Passes the tool's path as the first argument, which the usage test expects back in the
  // message, and runs in work, so whatever the tool creates by a relative name shows up there.
  ProcessResult runTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kTool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    d88test::ProcessOptions options;
    options.workingDirectory = work.path().string();
    return runProcess(kTool, argv, options);
  }
  // The image goes into a directory of its own, so that it does not count against workIsEmpty.
  // Each call writes to the same name, so a test has one image at a time.
  std::string image(const Bytes& bytes) {
    const std::string path = images / "image.d88";
    EXPECT_TRUE(d88test::writeFile(path, bytes));
    return path;
  }
  bool workIsEmpty() const { return std::filesystem::is_empty(work.path()); }

  d88test::ScratchDirectory images;
  d88test::ScratchDirectory work;
};

// Fourteen two-byte characters and a line feed: 14 * 2 + 1 = 29.
TEST(OpenFailureMessage, IsTheTwentyNineShiftJisBytes) { EXPECT_EQ(kOpenFailure.size(), 29u); }

TEST_F(CommandTest, AWrongNumberOfArgumentsGivesTheUsage) {
  const std::string valid = image(d88test::DiskBuilder().build());
  // No argument, two and three. The first one given is an image that exists, so the refusal comes
  // from the count and not from a file that cannot be opened.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{}, {valid, valid}, {valid, "x", "y"}}) {
    const ProcessResult result = runTool(arguments);
    EXPECT_EQ(result.standardError, textLines("Usage: " + kTool + " [d88file]\n"));
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 1);
  }
  EXPECT_TRUE(workIsEmpty());
}

TEST_F(CommandTest, WithoutAProgramNameTheUsageNamesTheTool) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows process always has a command line to take its name from";
#endif
  d88test::ProcessOptions options;
  // With no argument vector there is no program name to repeat, so the message must fall back on
  // the fixed name d88extract. kTool still tells runProcess what to start.
  options.emptyArgumentVector = true;
  const ProcessResult result = runProcess(kTool, {}, options);
  EXPECT_EQ(result.standardError, "Usage: d88extract [d88file]\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(CommandTest, AFileThatCannotBeOpenedGivesTheOpenFailure) {
  // A file that was never created, an empty path and a directory that does exist must all end the
  // same way.
  for (const std::string& path : {images / "missing.d88", std::string(), images.path().string()}) {
    const ProcessResult result = runTool({path});
    EXPECT_EQ(result.standardError, textLines(kOpenFailure)) << path;
    EXPECT_EQ(result.standardOutput, "") << path;
    EXPECT_EQ(result.exitStatus, 1) << path;
  }
}

TEST_F(CommandTest, AFileWithoutADiskIsDoneSilently) {
  // An empty file and one of 687 equal bytes both open, so neither is a failure: the status is 0
  // and both streams stay empty.
  for (const Bytes& bytes : {Bytes{}, Bytes(687, 0x41)}) {
    const ProcessResult result = runTool({image(bytes)});
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 0);
  }
  EXPECT_TRUE(workIsEmpty());
}

}  // namespace
