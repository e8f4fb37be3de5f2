// The help of a verb and of d88, made from the rows of the table of verbs.
#pragma once

#include <cstddef>

#include "verb.h"

namespace d88 {

// "Usage: d88 NAME OPERANDS\n", cut at the capacity.
constexpr size_t kUsageLineCapacity = 160;
void writeUsageLine(const Verb& verb, char* text, size_t capacity);

// The verb's help: its usage line, what it does, a line or more for each of its options and
// every verb's, each option's words from the verb's column on, and its notes.
void writeVerbHelp(const Verb& verb, char* text, size_t capacity);

// d88's help: its usage line, what it works with, a line for each verb of the table (its
// summary, and the other name it has), its own options and where each verb's help is.
void writeProgramHelp(const Verb* const* verbs, int count, char* text, size_t capacity);

// Writes the verb's help on standard output, as writeOut does.
int showVerbHelp(const Verb& verb, bool outputClosedAtStart);

// d88's usage line.
extern const char* const kProgramUsage;

}  // namespace d88
