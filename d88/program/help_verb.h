// d88 help: shows d88's help, or a verb's as `d88 VERB --help` shows it.
#pragma once

#include "verb.h"

namespace d88::program {

// d88's help on standard output, as writeOut writes it.
int showProgramHelp(bool outputClosedAtStart);

// "d88: unknown verb: VERB", d88's usage line and where its help is; returns the status of a
// command line that cannot be used.
int unknownVerb(const char* verb);

// The row of d88 help in the table of verbs.
extern const Verb kHelpVerb;

}  // namespace d88::program
