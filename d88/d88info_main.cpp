// d88info [OPTIONS] IMAGE: shows what the disks of a D88 image hold, without writing anything.
#include <clocale>

#include "info_command.h"
#include "process_setup.h"

int main(int argc, char* argv[]) {
  // A closed standard output cannot show the report; the image must not take its place.
  const bool outputClosedAtStart = tool::prepareProcess();
  // The locale only decides how names are shown.
  std::setlocale(LC_CTYPE, "");
  return tool::runInfo(argc, argv, outputClosedAtStart);
}
