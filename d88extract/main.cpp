// d88extract IMAGE: lists and extracts the files of every disk in a D88 image file.
#include "main_routine.h"
#include "process_setup.h"
#include "tool_state.h"

namespace {

// The program's one state, in static storage: constructed before the main routine starts, and
// its end at process exit closes the image file.
d88extract::ToolState tool;

}  // namespace

int main(int argc, char* argv[]) {
  tool.listingClosedAtStart = host::prepareProcess();
  return d88extract::runMain(tool, argc, argv);
}
