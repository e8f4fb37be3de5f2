// d88 info: shows what the disks of a D88 image hold, and what is damaged, without writing
// anything.
#pragma once

#include "verb.h"

namespace d88::info {

// Runs the verb with its arguments, argv[0] being the verb itself; returns the exit status: 0 when every
// listed file would be extracted whole, 2 when some file would not or the report could not be
// written (as when standard output was closed when the process started), 1 when the command
// line is wrong or the image cannot be opened.
int runInfo(int argc, char* argv[], bool outputClosedAtStart);

// The row of d88 info in the table of verbs: its names, help, options and run.
extern const Verb kInfoVerb;

}  // namespace d88::info
