// d88: one program with verbs over the reader and the file systems' walks; its verbs are the
// rows of the table of verbs (verb_table.h).
#pragma once

namespace d88::program {

// Runs the program with the process's argument vector: argv[1] is the verb, and the verb gets
// the arguments from it on. Returns the exit status: the verb's, 0 for the help and the version,
// 1 when no verb or an unknown one is given.
int runD88(int argc, char* argv[], bool outputClosedAtStart);

}  // namespace d88::program
