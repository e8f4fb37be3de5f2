// d88extract IMAGE: lists and extracts the files of every disk in a D88 image file.
#include "main_routine.h"
#include "process_setup.h"
#include "tool_state.h"

int main(int argc, char* argv[]) {
  d88extract::listingClosedAtStart = host::prepareProcess();
  return d88extract::runMain(argc, argv);
}
