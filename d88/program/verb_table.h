// The table of d88's verbs: one row each, from which d88's help, each verb's help, the verb a
// command line names and the shells' completions are all made.
#pragma once

#include "verb.h"

namespace d88::program {

// The verbs in the order d88's help lists them, `help` last.
extern const Verb* const kVerbs[];
extern const int kVerbCount;

// The verb of that name or other name; none where no verb has it.
const Verb* verbNamed(const char* name);

}  // namespace d88::program
