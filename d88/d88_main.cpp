// d88 VERB [OPTIONS] IMAGE: works with the disks of a D88 image; `d88 info` shows what they hold.
#include <clocale>

#include "d88_command.h"
#include "process_setup.h"

int main(int argc, char* argv[]) {
  // A closed standard output cannot show the report; the image must not take its place.
  const bool outputClosedAtStart = host::prepareProcess();
  // The locale only decides how names are shown.
  std::setlocale(LC_CTYPE, "");
  return d88::runD88(argc, argv, outputClosedAtStart);
}
