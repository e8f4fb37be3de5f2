// The habits people bring from archive tools, as d88 answers them: a file named first is looked
// at with d88 info, and an unknown verb or option names the one meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_system_builder.h"
#include "tool_run_fixture.h"

namespace {

using HabitsTest = support::ToolRunTest;

// The first line of a child's text, with its line end.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST_F(HabitsTest, AnUnknownVerbOrOptionNamesTheOneMeant) {
  const std::string image = imagePath(support::disksOfManyFiles(1));
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const Case cases[] = {
      {{"list", image}, "d88: unknown verb: list; to see what an image holds: d88 info"},
      {{"-x", image}, "d88: unknown verb: -x; to get the files out: d88 extract"},
      {{"extrct", image}, "d88: unknown verb: extrct; did you mean extract?"},
      {{"bogus", image}, "d88: unknown verb: bogus"},
      {{"extract", "-d", "out", image}, "d88: unknown option: -d; to choose the folder: -C DIR"},
      {{"x", "--dry-run", image},
       "d88: unknown option: --dry-run; to show what the run would do: -l"},
      {{"export", "--dry-run", image},
       "d88: unknown option: --dry-run; to show what the run would do: -l"},
      {{"extract", "--overwite", image},
       "d88: unknown option: --overwite; did you mean --overwrite?"},
      {{"info", "--jsn", image}, "d88: unknown option: --jsn; did you mean --json?"},
      // Nothing meant: a word far from every option, one the verb takes with a value it does not,
      // and a habit whose option the verb lacks.
      {{"info", "--bogus", image}, "d88: unknown option: --bogus"},
      {{"extract", "--flat=1", image}, "d88: unknown option: --flat=1"},
      {{"info", "--dry-run", image}, "d88: unknown option: --dry-run"},
      {{"info", "-sx", image}, "d88: unknown option: -sx"},
  };
  for (const Case& c : cases) {
    const support::ProcessResult result = runD88(c.arguments);
    EXPECT_EQ(result.exitStatus, 1) << c.line;
    EXPECT_EQ(firstLine(result.standardError), support::textLines(c.line + "\n"));
    EXPECT_EQ(result.standardOutput, "") << c.line;
  }
}

TEST_F(HabitsTest, AFileNamedFirstIsLookedAtWithInfo) {
  const std::string image = imagePath(support::disksOfManyFiles(1));
  const support::ProcessResult taken = runD88({image, "-j"});
  const support::ProcessResult asked = runD88({"info", image, "-j"});
  EXPECT_EQ(taken.exitStatus, asked.exitStatus);
  EXPECT_EQ(taken.standardOutput, asked.standardOutput);
  EXPECT_EQ(taken.standardError,
            support::textLines("d88: " + image + " is no verb: d88 info " + image + "\n") +
                asked.standardError);
  // A word that names no file stays an unknown verb.
  EXPECT_EQ(runD88({image + ".missing"}).exitStatus, 1);
}

}  // namespace
