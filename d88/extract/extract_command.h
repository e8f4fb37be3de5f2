// d88 extract: gets the files of a D88 image out into a folder of their own, under readable
// names, one folder per disk, never losing a file or leaving one half written.
#pragma once

#include "verb.h"

namespace d88::extract {

// Runs the verb with its arguments, argv[0] being the verb itself. Returns the exit status: 0
// when every selected entry was written whole, 2 when some entry was short, unreadable, kept,
// not written, or a pattern or disk matched nothing, 1 when the command line is wrong, the image
// cannot be opened or the folder cannot be made.
int runExtract(int argc, char* argv[], bool outputClosedAtStart);

// The row of d88 extract in the table of verbs: its names, help, options and run.
extern const Verb kExtractVerb;

}  // namespace d88::extract
