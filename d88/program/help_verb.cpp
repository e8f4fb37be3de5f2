#include "help_verb.h"

#include <cstdio>
#include <cstring>

#include "habits.h"
#include "verb_help.h"
#include "verb_messages.h"
#include "verb_table.h"

namespace d88::program {

namespace {

constexpr const char* kTryHelp = "Try 'd88 --help' for more information.\n";
constexpr size_t kProgramHelpCapacity = 4096;

constexpr VerbOptions kNoOptions = {nullptr, 0};

// d88 help [VERB]: d88's help without a verb or with help itself, else the verb's.
int runHelp(int argc, char* argv[], bool outputClosedAtStart) {
  const char* verb = argc > 1 ? argv[1] : nullptr;
  if (verb == nullptr || std::strcmp(verb, kHelpVerb.name) == 0) {
    return showProgramHelp(outputClosedAtStart);
  }
  const Verb* row = verbNamed(verb);
  if (row == nullptr) return unknownVerb(verb);
  return showVerbHelp(*row, outputClosedAtStart);
}

}  // namespace

int showProgramHelp(bool outputClosedAtStart) {
  static char help[kProgramHelpCapacity];
  writeProgramHelp(kVerbs, kVerbCount, help, sizeof help);
  return writeOut(help, nullptr, outputClosedAtStart);
}

int unknownVerb(const char* verb) {
  std::fputs("d88: unknown verb: ", stderr);
  putShown(verb, stderr);
  // The verb meant, where the word is a habit of another tool or a slip of spelling.
  char hint[kHintCapacity];
  if (verbHint(kVerbs, kVerbCount, verb, hint)) std::fprintf(stderr, "; %s", hint);
  std::fprintf(stderr, "\n%s%s", kProgramUsage, kTryHelp);
  return kExitCannotStart;
}

const Verb kHelpVerb = {
    "help", nullptr, "show the help of a verb: d88 help VERB", "[VERB]", false, "", &kNoOptions, 0,
    "",     runHelp};

}  // namespace d88::program
