/*
 * Sends the first argument of the command line to the function that runs it, found by name in one
 * table. The program's own help and version are answered before that lookup, and a verb's help is
 * the verb run with a `--help` made up for it. A missing or unknown verb is told on standard error
 * and ends with kExitCannotStart.
 */
#include "d88_command.h"

#include <cstdio>
#include <cstring>

#include "export_command.h"
#include "extract_command.h"
#include "info_command.h"
#include "verb_messages.h"

namespace d88 {

namespace {

constexpr const char* kUsage = "Usage: d88 VERB [OPTIONS] IMAGE ...\n";
constexpr const char* kHelp =
    "Works with the floppy disks stored in a D88 image file.\n"
    "\n"
    "Verbs:\n"
    "  extract  get the files out into a folder, one folder per disk (also: x)\n"
    "  export   write each disk's sectors as a raw image, diskNN.img\n"
    "  info     show what the disks of an image hold, and what is damaged, without\n"
    "           writing anything\n"
    "  help     show the help of a verb: d88 help VERB\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Each verb takes --help: d88 info --help.\n";
constexpr const char* kTryHelp = "Try 'd88 --help' for more information.\n";

bool is(const char* argument, const char* shortForm, const char* longForm) {
  return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

int wrongVerb(const char* verb) {
  std::fputs("d88: unknown verb: ", stderr);
  putShown(verb, stderr);
  std::fprintf(stderr, "\n%s%s", kUsage, kTryHelp);
  return kExitCannotStart;
}

using Verb = int (*)(int argc, char* argv[], bool outputClosedAtStart);

struct VerbName {
  const char* name;
  Verb run;
};

// "x" shares its function with "extract", so both run the same code. A new verb needs a row here
// and a line in kHelp, which is separate text.
constexpr VerbName kVerbs[] = {
    {"info", d88::info::runInfo},
    {"extract", d88::extract::runExtract},
    {"x", d88::extract::runExtract},
    {"export", d88::exporting::runExport},
};

Verb verbNamed(const char* name) {
  for (const VerbName& verb : kVerbs) {
    if (name != nullptr && std::strcmp(name, verb.name) == 0) return verb.run;
  }
  return nullptr;
}

// The help of one verb, as `d88 VERB --help` shows it.
int verbHelp(const char* verb, bool outputClosedAtStart) {
  const Verb run = verbNamed(verb);
  if (run == nullptr) return wrongVerb(verb != nullptr ? verb : "");
  // Arrays rather than literals, as a verb takes writable arguments; the closing null is left out
  // of the count of 2.
  char name[] = "help";
  char help[] = "--help";
  char* arguments[] = {name, help, nullptr};
  return run(2, arguments, outputClosedAtStart);
}

}  // namespace

int runD88(int argc, char* argv[], bool outputClosedAtStart) {
  if (argc < 2 || argv[1] == nullptr) {
    std::fprintf(stderr, "d88: no verb given\n%s%s", kUsage, kTryHelp);
    return kExitCannotStart;
  }
  const char* verb = argv[1];
  // A bare `d88 help` has an argc of 2 and is taken here, before argv[2] is looked up as a verb
  // below.
  const bool helpOfHelp = std::strcmp(verb, "help") == 0 &&
                          (argc == 2 || (argv[2] != nullptr && std::strcmp(argv[2], "help") == 0));
  if (is(verb, "-h", "--help") || helpOfHelp) {
    return writeOut(kUsage, kHelp, outputClosedAtStart);
  }
  if (is(verb, "-V", "--version")) {
    return writeOut(kVersionText, nullptr, outputClosedAtStart);
  }
  if (std::strcmp(verb, "help") == 0) return verbHelp(argv[2], outputClosedAtStart);
  const Verb run = verbNamed(verb);
  if (run == nullptr) return wrongVerb(verb);
  // The verb becomes argv[0] of its own command line: `d88 info a.d88` with an argc of 3 arrives
  // as "info", "a.d88" with 2.
  return run(argc - 1, argv + 1, outputClosedAtStart);
}

}  // namespace d88
