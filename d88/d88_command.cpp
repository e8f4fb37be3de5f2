#include "d88_command.h"

#include <cstdio>
#include <cstring>

#include "info_command.h"

namespace tool {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitCannotStart = 1;

constexpr const char* kUsage = "Usage: d88 VERB [OPTIONS] IMAGE\n";
constexpr const char* kHelp =
    "Works with the floppy disks stored in a D88 image file.\n"
    "\n"
    "Verbs:\n"
    "  info     show what the disks of an image hold, and what is damaged, without\n"
    "           writing anything\n"
    "  help     show the help of a verb: d88 help VERB\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Each verb takes --help: d88 info --help.\n";
constexpr const char* kVersion = "d88 1.0.0\n";
constexpr const char* kTryHelp = "Try 'd88 --help' for more information.\n";

bool is(const char* argument, const char* shortForm, const char* longForm) {
  return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

int wrongVerb(const char* verb) {
  std::fprintf(stderr, "d88: unknown verb: %s\n%s%s", verb, kUsage, kTryHelp);
  return kExitCannotStart;
}

// The help of one verb, as `d88 VERB --help` shows it.
int verbHelp(const char* verb, bool outputClosedAtStart) {
  if (std::strcmp(verb, "info") != 0) return wrongVerb(verb);
  char name[] = "info";
  char help[] = "--help";
  char* arguments[] = {name, help, nullptr};
  return runInfo(2, arguments, outputClosedAtStart);
}

}  // namespace

int runD88(int argc, char* argv[], bool outputClosedAtStart) {
  if (argc < 2 || argv[1] == nullptr) {
    std::fprintf(stderr, "d88: no verb given\n%s%s", kUsage, kTryHelp);
    return kExitCannotStart;
  }
  const char* verb = argv[1];
  if (is(verb, "-h", "--help") || (std::strcmp(verb, "help") == 0 && argc == 2)) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return kExitSuccess;
  }
  if (is(verb, "-V", "--version")) {
    std::fputs(kVersion, stdout);
    return kExitSuccess;
  }
  if (std::strcmp(verb, "help") == 0) return verbHelp(argv[2], outputClosedAtStart);
  if (std::strcmp(verb, "info") == 0) return runInfo(argc - 1, argv + 1, outputClosedAtStart);
  return wrongVerb(verb);
}

}  // namespace tool
