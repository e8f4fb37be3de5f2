// d88 VERB [OPTIONS] IMAGE: works with the disks of a D88 image; `d88 info` shows what they hold.
#include <clocale>
#include <cstdio>

#include "d88_command.h"
#include "process_setup.h"

#ifdef _WIN32
#include "program_arguments.h"
#endif

namespace {

int run(int argc, char* argv[]) {
  // A closed standard output cannot show the report; the image must not take its place.
  const bool outputClosedAtStart = host::prepareProcess();
  // The locale only decides how names are shown.
  std::setlocale(LC_CTYPE, "");
  return d88::program::runD88(argc, argv, outputClosedAtStart);
}

}  // namespace

#ifdef _WIN32
// On Windows the arguments are taken as the user typed them, in UTF-16, and made UTF-8: a
// pattern, an image or a folder with characters the ANSI code page lacks means what it says.
int wmain(int argc, wchar_t* wide[]) {
  char** argv = platform::takeArgumentsAsUtf8(argc, wide);
  if (argv != nullptr) return run(argc, argv);
  // The storage holds the longest command line the system takes: this is no command line.
  std::fputs("d88: the command line does not convert to UTF-8\n", stderr);
  return 1;
}
#else
int main(int argc, char* argv[]) { return run(argc, argv); }
#endif
