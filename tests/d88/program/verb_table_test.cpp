// The table of verbs: every name means one verb, every option of a verb one option, and the helps
// made from the rows are whole.
#include "verb_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "verb_help.h"

namespace {

using d88::Verb;
using d88::VerbOption;
using d88::VerbOptions;
using d88::program::kVerbCount;
using d88::program::kVerbs;

// Names and aliases go into one set, so an alias that equals another verb's name, or its own
// verb's, fails just as two equal names do.
TEST(VerbTable, EveryNameMeansOneVerbAndEveryOptionOneOption) {
  std::set<std::string> names;
  for (int v = 0; v < kVerbCount; ++v) {
    const Verb& verb = *kVerbs[v];
    EXPECT_TRUE(names.insert(verb.name).second) << verb.name;
    // Compares addresses, not contents: the lookup has to give back the table's own row, and the
    // alias below has to lead to that same row.
    EXPECT_EQ(d88::program::verbNamed(verb.name), &verb);
    if (verb.alias != nullptr) {
      EXPECT_TRUE(names.insert(verb.alias).second) << verb.alias;
      EXPECT_EQ(d88::program::verbNamed(verb.alias), &verb);
    }

    // Both sets start empty for each verb, so two verbs may share an option name or letter; only a
    // repeat within one verb fails.
    std::set<std::string> options;
    std::set<char> letters;
    forEachOption(*verb.options, [&](const VerbOption& option) {
      EXPECT_EQ(std::strncmp(option.name, "--", 2), 0) << option.name;
      EXPECT_TRUE(options.insert(option.name).second) << verb.name << " " << option.name;
      // A letter of '\0' marks an option with a long name only. Several options of a verb may have
      // none, so it must stay out of the set.
      if (option.letter != '\0') {
        EXPECT_TRUE(letters.insert(option.letter).second) << verb.name << " -" << option.letter;
      }
      // Holds in both directions: an option that takes a value must name it, and one that takes
      // none must leave the name null.
      EXPECT_EQ(option.value == d88::OptionValue::None, option.valueName == nullptr) << option.name;
      EXPECT_GT(std::strlen(option.help), 0u) << option.name;
      EXPECT_GT(std::strlen(option.brief), 0u) << option.name;
    });
  }
  EXPECT_EQ(d88::program::verbNamed("nothing"), nullptr);
  EXPECT_EQ(d88::program::verbNamed(nullptr), nullptr);
}

TEST(VerbTable, TheHelpsMadeFromItAreWhole) {
  // One buffer serves every help, each write replacing the last, so the text is copied into a
  // string before the next call.
  static char help[16384];
  d88::writeProgramHelp(kVerbs, kVerbCount, help, sizeof help);
  const std::string program = help;
  for (int v = 0; v < kVerbCount; ++v) {
    const Verb& verb = *kVerbs[v];
    // The line break and two spaces tie the name to the start of a row, and the space after it
    // keeps a longer name that begins alike from matching.
    EXPECT_NE(program.find("\n  " + std::string(verb.name) + " "), std::string::npos) << verb.name;
    if (verb.alias != nullptr) {
      EXPECT_NE(program.find("(also: " + std::string(verb.alias) + ")"), std::string::npos);
    }
    if (verb.options->count == 0) continue;  // help, which shows the others'
    d88::writeVerbHelp(verb, help, sizeof help);
    const std::string text = help;
    // Searching backwards from position 0 can match only there, which makes this a test of the
    // prefix.
    EXPECT_EQ(text.rfind("Usage: d88 " + std::string(verb.name) + " ", 0), 0u) << text;
    // Stops the test before the subtraction below, which would wrap around for a help shorter than
    // its notes.
    ASSERT_GE(text.size(), std::strlen(verb.notes));
    EXPECT_EQ(text.substr(text.size() - std::strlen(verb.notes)), verb.notes) << verb.name;
    forEachOption(*verb.options, [&](const VerbOption& option) {
      EXPECT_NE(text.find(option.name), std::string::npos) << verb.name << " " << option.name;
    });
    // No line of the help is wider than a terminal of 80 columns.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(end - start, 79u) << verb.name << ": " << text.substr(start, end - start);
    }
  }
}

}  // namespace
