// Every verb over several images, as `d88 info *.d88` and `d88 extract *.d88` run them: each
// image read as it would be alone, the operands that name files taken as images and the others
// as patterns, and one status for the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "file_system_builder.h"
#include "files_under.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::FilesByPath;
using support::FileSystemDisk;
using support::ProcessResult;

Bytes text(const std::string& s) { return support::textBytes(s); }
Bytes diskOf(const std::vector<std::string>& names) { return support::diskOfNamedFiles(names); }

// A disk whose one file's fourth sector is missing: it reads short.
Bytes damagedDisk() {
  return FileSystemDisk().file({"LONG", 0, support::pattern(2000, 1)}).removeSector(4, 4).build();
}

class SeveralImagesTest : public support::ToolRunTest {
 protected:
  // Writes an image under a path of the working directory, as the shell's * finds them.
  std::string put(const std::string& relative, const Bytes& bytes) {
    const fs::path path = work.path() / relative;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(support::writeFile(path.string(), bytes));
    return relative;
  }
  std::vector<std::string> with(std::vector<std::string> arguments,
                                const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }
  FilesByPath under(const std::string& relative) {
    return support::filesUnder(work.path() / relative);
  }
};

// The status of a run: 1 where no image could start, else 2 where any could not or was
// incomplete, else 0; each report is the one the image gets alone.
TEST_F(SeveralImagesTest, EachImageIsReadAsAloneAndTheRunHasOneStatus) {
  put("good.d88", diskOf({"A"}));
  put("also.d88", diskOf({"B", "C"}));
  put("damaged.d88", damagedDisk());
  put("plain.txt", text("no image"));
  struct Case {
    std::vector<std::string> images;
    int status;
    bool missing;  // an image is missing: d88 extract takes its name for a pattern
  };
  const Case cases[] = {
      {{"good.d88", "also.d88"}, 0, false},   {{"good.d88", "damaged.d88"}, 2, false},
      {{"plain.txt", "good.d88"}, 2, false},  {{"good.d88", "missing.d88"}, 2, true},
      {{"missing.d88", "gone.d88"}, 1, true},
  };
  for (const std::string verb : {"info", "extract", "export"}) {
    for (const Case& c : cases) {
      if (c.missing && verb == "extract") continue;
      const std::string what = verb + " " + c.images[0] + " " + c.images[1];
      fs::remove_all(work.path() / "out");
      std::vector<std::string> arguments = {verb};
      if (verb != "info") arguments = with(arguments, {"-C", "out"});
      const ProcessResult both = runD88(with(arguments, c.images));
      std::string output, error;
      for (const std::string& image : c.images) {
        std::vector<std::string> alone = {verb};
        if (verb != "info") {
          alone = with(alone, {"-C", "alone/" + fs::path(image).stem().string()});
        }
        const ProcessResult one = runD88(with(alone, {image}));
        if (!output.empty() && !one.standardOutput.empty() && verb == "info") {
          output += support::textLines("\n");
        }
        output += std::regex_replace(one.standardOutput, std::regex("alone/"), "out/");
        error += std::regex_replace(one.standardError, std::regex("alone/"), "out/");
      }
      EXPECT_EQ(both.exitStatus, c.status) << what;
      EXPECT_EQ(both.standardOutput, output) << what;
      EXPECT_EQ(both.standardError, error) << what;
      EXPECT_EQ(under("out"), under("alone")) << what;
      fs::remove_all(work.path() / "alone");
    }
  }
}

// Of several images, each JSON document stands on a line of its own and says what the image's
// document says alone; of one, the document is as it always was.
TEST_F(SeveralImagesTest, JsonGivesOneDocumentALineForEachImage) {
  put("a.d88", diskOf({"A", "B"}));
  put("b.d88", damagedDisk());
  const ProcessResult both = runD88({"info", "-j", "-s", "a.d88", "missing.d88", "b.d88"});
  EXPECT_EQ(both.exitStatus, 2);
  std::string expected;
  for (const char* image : {"a.d88", "missing.d88", "b.d88"}) {
    const std::string alone = runD88({"info", "-j", "-s", image}).standardOutput;
    // Line breaks stand only between values, never inside a string.
    expected += std::regex_replace(alone, std::regex("\r?\n *(?=.)"), "");
  }
  EXPECT_EQ(both.standardOutput, expected);
  EXPECT_EQ(std::count(both.standardOutput.begin(), both.standardOutput.end(), '\n'), 3);
}

// An operand naming an existing regular file is an image, any other a pattern, as is the value
// of -e; where no operand names a file, the first is the image all the same.
TEST_F(SeveralImagesTest, OperandsThatNameFilesAreImagesAndTheOthersPatterns) {
  put("a.d88", diskOf({"README", "GAME"}));
  put("b.d88", diskOf({"README", "NOTES"}));
  put("README", text("a file of that name"));
  struct Case {
    std::vector<std::string> arguments;
    FilesByPath files;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {{"a.d88", "b.d88", "GAME"},
       {{"a/GAME", text("GAME")}},
       2,
       "d88: b.d88: no entry matches GAME\n"},
      {{"a.d88", "-e", "README"}, {{"README", text("README")}}, 0, ""},
      {{"a.d88", "README"},
       {{"a/README", text("README")}, {"a/GAME", text("GAME")}},
       2,
       "d88: README: not a D88 image: "},
      // The file named is the image, though it is none; the missing name is a pattern.
      {{"gone.d88", "README"}, {}, 1, "d88: README: not a D88 image: "},
      {{"gone.d88", "GAME"}, {}, 1, "d88: gone.d88: "},
      {{"a.d88", "C.D88"},
       {},
       2,
       "d88: a.d88: no entry matches C.D88 (an image? no such file: taken as a pattern)\n"},
  };
  for (const Case& c : cases) {
    const std::string what = c.arguments[0] + " " + c.arguments[1];
    fs::remove_all(work.path() / "out");
    const ProcessResult result = runD88(with({"extract", "-q", "-C", "out"}, c.arguments));
    EXPECT_EQ(result.exitStatus, c.status) << what;
    EXPECT_EQ(result.standardError.substr(0, support::textLines(c.error).size()),
              support::textLines(c.error))
        << what;
    EXPECT_EQ(under("out"), c.files) << what;
  }
}

// Several images go each into its own folder, named as alone, inside the folder -C names;
// two whose names make one folder get x and x_2, in their order.
TEST_F(SeveralImagesTest, EachImageGoesIntoAFolderOfItsOwn) {
  put("a.d88", diskOf({"ONE"}));
  put("a.88d", diskOf({"TWO"}));
  put("sub/a.d88", diskOf({"THREE"}));
  put("b", diskOf({"FOUR"}));
  const ProcessResult here = runD88({"extract", "-q", "a.d88", "a.88d", "sub/a.d88", "b"});
  EXPECT_EQ(here.exitStatus, 0) << here.standardError;
  EXPECT_EQ(under("a"), (FilesByPath{{"ONE", text("ONE")}}));
  EXPECT_EQ(under("a_2"), (FilesByPath{{"TWO", text("TWO")}}));
  EXPECT_EQ(under("a_3"), (FilesByPath{{"THREE", text("THREE")}}));
  EXPECT_EQ(under("b_files"), (FilesByPath{{"FOUR", text("FOUR")}}));
  const ProcessResult into = runD88({"export", "-q", "-C", "raw", "a.d88", "sub/a.d88"});
  EXPECT_EQ(into.exitStatus, 0) << into.standardError;
  EXPECT_EQ(under("raw").size(), 2u);
  EXPECT_EQ(under("raw").count("a/disk00.img"), 1u);
  EXPECT_EQ(under("raw").count("a_2/disk00.img"), 1u);
}

// No file the run writes replaces another image of the run, read before it or after.
TEST_F(SeveralImagesTest, NoImageOfTheRunIsReplaced) {
  const Bytes holdsB = diskOf({"B.D88"});
  put("a.d88", holdsB);
  const Bytes b = diskOf({"NOTES"});
  put("a/B.D88", b);
  const ProcessResult result = runD88({"extract", "-o", "a.d88", "a/B.D88"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.standardError.find("d88: a.d88: B.D88: exists, kept"), std::string::npos)
      << result.standardError;
  EXPECT_EQ(support::filesUnder(work.path() / "a")["B.D88"], b);
  EXPECT_EQ(under("B"), (FilesByPath{{"NOTES", text("NOTES")}}));
}

}  // namespace
