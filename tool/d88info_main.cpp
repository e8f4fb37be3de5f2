// d88info [OPTIONS] IMAGE: shows what the disks of a D88 image hold, without writing anything.
#include <clocale>

#include "info_command.h"

int main(int argc, char* argv[]) {
  // The locale only decides how names are shown.
  std::setlocale(LC_CTYPE, "");
  return tool::runInfo(argc, argv);
}
