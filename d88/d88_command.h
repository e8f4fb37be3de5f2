// d88: one program with verbs over the reader and the directory walk that d88extract uses.
// Its verbs are `info` and `extract`; `help` shows a verb's help.
#pragma once

namespace d88 {

// Runs the program with the process's argument vector: argv[1] is the verb, and the verb gets
// the arguments from it on. Returns the exit status: the verb's, 0 for the help and the version,
// 1 when no verb or an unknown one is given.
int runD88(int argc, char* argv[], bool outputClosedAtStart);

}  // namespace d88
