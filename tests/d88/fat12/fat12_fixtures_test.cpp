// The Windows programs over the FAT12 disks mtools made on the build machine
// (make_fat12_fixtures, which windows/run-tests runs first): d88 extract writes the files, bytes
// and times mcopy copied out, with a parameter block and without, and d88 export gives the raw
// image back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fat12_cases.h"
#include "files_under.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::ProcessResult;

const fs::path kFixtures = fs::u8path(support::nativePath(FAT12_FIXTURES_PATH));

class Fat12FixturesTest : public support::ToolRunTest {
 protected:
  // A skip in SetUp keeps the test body from running. Only the top folder is looked for, so a
  // half-made set of fixtures still reaches the test and fails there.
  void SetUp() override {
    if (!fs::exists(kFixtures)) GTEST_SKIP() << "no fixtures: windows/run-tests makes them";
  }
};

TEST_F(Fat12FixturesTest, ExtractWritesWhatMcopyCopiedOutAndExportTheRawImage) {
  for (const fat12cases::Geometry& geometry : fat12cases::geometries()) {
    const std::string key = geometry.key;
    const support::FilesByPath expected = support::filesUnder(kFixtures / key);
    // An ASSERT returns from the test, so a wrong number of files here also leaves the later
    // geometries unchecked.
    ASSERT_EQ(expected.size(), fat12cases::kTreeFiles.size()) << key;
    std::map<std::string, int64_t> expectedTimes;
    std::ifstream timesFile(kFixtures / (key + ".times"), std::ios::binary);
    std::string line;
    while (std::getline(timesFile, line)) {
      // Each line is a path, a tab and a whole number: the path becomes the key, the number the
      // time.
      const size_t tab = line.find('\t');
      expectedTimes[line.substr(0, tab)] = std::stoll(line.substr(tab + 1));
    }
    // Both images are held to the same files and times.
    for (const std::string variant : {".d88", ".nobpb.d88"}) {
      const std::string image = (kFixtures / (key + variant)).string();
      // The variant is part of the folder name, as in 1440k.nobpb.d88.out, so the second run does
      // not land among the first one's files.
      const std::string out = key + variant + ".out";
      support::ProcessOptions options;
      // FAT times carry no time zone; fixing it keeps the seconds compared below independent of
      // the machine's setting.
      options.environment = {{"TZ", "UTC"}};
      const ProcessResult result = runD88({"extract", "-C", out, image}, options);
      EXPECT_EQ(result.exitStatus, 0) << key << variant << result.standardError;
      std::map<std::string, int64_t> times;
      // This call also fills times, so it must come before the comparison of times.
      EXPECT_EQ(support::filesUnder(work.path() / out, &times), expected) << key << variant;
      EXPECT_EQ(times, expectedTimes) << key << variant;
    }
    const std::string raw = key + ".raw";
    const ProcessResult exported =
        runD88({"export", "-C", raw, (kFixtures / (key + ".d88")).string()});
    EXPECT_EQ(exported.exitStatus, 0) << key << exported.standardError;
    EXPECT_TRUE(contentsOf(work.path() / raw / "disk00.img") ==
                contentsOf(kFixtures / (key + ".img")))
        << key;
  }
}

}  // namespace
