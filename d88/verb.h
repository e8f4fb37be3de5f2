// A verb of d88 as its help, its command line and the shells' completions know it: one row of
// the table of verbs, with the rows of its options.
#pragma once

#include <initializer_list>

namespace d88 {

// What an option takes after it, as its help names it and the completions offer it.
enum class OptionValue { None, Folder, Disks, FileSystem, Pattern };

struct VerbOption {
  int key;                // the verb's own name of it, which its command line is read by
  char letter;            // the short form, -C; '\0': none
  const char* name;       // the long form, --directory
  OptionValue value;      // what it takes, where it takes anything
  const char* valueName;  // the value as the help shows it, DIR; none where it takes nothing
  const char* help;       // what the verb's help says of it, its lines broken where they break
  const char* brief;      // a few words of it, for the completions
  int exclusive;          // options of one number other than 0 exclude each other
};

struct VerbOptions {
  const VerbOption* rows;
  int count;
};

// Every verb takes these after its own: -h, --help and -V, --version.
constexpr int kHelpKey = -1;
constexpr int kVersionKey = -2;
extern const VerbOptions kEveryVerbsOptions;

// Calls each(option) for the verb's own options and then for every verb's, in their order.
template <typename Each>
void forEachOption(const VerbOptions& own, Each each) {
  for (const VerbOptions* rows : {&own, &kEveryVerbsOptions}) {
    for (int k = 0; k < rows->count; ++k) each(rows->rows[k]);
  }
}

// Runs the verb with its arguments, argv[0] being the verb's name; returns the exit status.
using VerbRun = int (*)(int argc, char* argv[], bool outputClosedAtStart);

struct Verb {
  const char* name;
  const char* alias;     // a shorter name of it, or none
  const char* summary;   // what it does, a line of d88's help and of the completions
  const char* operands;  // after its name on the usage line: [OPTIONS] IMAGE...
  bool takesPatterns;    // whether operands that name no file are patterns
  const char* about;     // its help before the options
  const VerbOptions* options;
  int helpColumn;     // where the help's words of an option start
  const char* notes;  // its help after the options
  VerbRun run;
};

}  // namespace d88
