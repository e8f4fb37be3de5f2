// d88 export: writes each disk of a D88 image as a raw image of its sectors, diskNN.img, in the
// order of cylinders, heads and sector numbers, as emulators and disk tools take raw images.
#pragma once

#include "verb.h"

namespace d88::exporting {

// Runs the verb with its arguments, argv[0] being the verb itself. Returns the exit status: 0
// when every disk was written whole, 2 when a sector was filled in, a file was kept or not
// written, or a disk asked for is not there, 1 when the command line is wrong, the image cannot
// be opened or is no D88 image, or the folder cannot be made.
int runExport(int argc, char* argv[], bool outputClosedAtStart);

// The row of d88 export in the table of verbs: its names, help, options and run.
extern const Verb kExportVerb;

}  // namespace d88::exporting
