/*
 * Finds what answers a command line, in a fixed order: the help and version options, then the
 * table of verbs, then a regular file named in the verb's place.
 */
#include "d88_command.h"

#include <cstdio>
#include <cstring>

#include "file_size.h"
#include "help_verb.h"
#include "verb_help.h"
#include "verb_messages.h"
#include "verb_table.h"

namespace d88::program {

namespace {

bool is(const char* argument, const char* shortForm, const char* longForm) {
  return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

}  // namespace

int runD88(int argc, char* argv[], bool outputClosedAtStart) {
  if (argc < 2 || argv[1] == nullptr) {
    std::fprintf(stderr, "d88: no verb given\n%sTry 'd88 --help' for more information.\n",
                 kProgramUsage);
    return kExitCannotStart;
  }
  const char* verb = argv[1];
  if (is(verb, "-h", "--help")) return showProgramHelp(outputClosedAtStart);
  if (is(verb, "-V", "--version")) return writeOut(kVersionText, nullptr, outputClosedAtStart);
  const Verb* row = verbNamed(verb);
  // The vector is passed on from the verb itself, so the verb sees its own name in argv[0] and its
  // arguments from argv[1].
  if (row != nullptr) return row->run(argc - 1, argv + 1, outputClosedAtStart);
  // A file named first is taken as an image to look at, as an archive tool lists an archive.
  if (host::regularFileSize(verb) < 0) return unknownVerb(verb);
  std::fputs("d88: ", stderr);
  putShown(verb, stderr);
  std::fputs(" is no verb: d88 info ", stderr);
  putShown(verb, stderr);
  std::fputc('\n', stderr);
  static char info[] = "info";
  // "info" replaces the program's name, so argc stays the same: `d88 a.d88` runs as `info a.d88`.
  argv[0] = info;
  return verbNamed(info)->run(argc, argv, outputClosedAtStart);
}

}  // namespace d88::program
