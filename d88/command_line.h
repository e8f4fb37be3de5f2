// A verb's command line read by the rows of its options, in the GNU style: options anywhere
// before or after the operands, short ones standing together (-oq), a value after "=" or as
// the next argument, for a short one also the rest of its argument (-CDIR); "--" ends the
// options, and "-" alone is an operand.
#pragma once

#include "verb.h"

namespace d88 {

// What a verb makes of each argument as the command line is read.
class CommandLineTaker {
 public:
  virtual void operand(char* argument) = 0;
  // An option of the verb's rows or of every verb's, with its value where it takes one (none
  // where the command line ends first); argument is the argument that named it.
  virtual void option(const VerbOption& option, const char* value, const char* argument) = 0;
  virtual void unknown(const char* argument) = 0;

 protected:
  ~CommandLineTaker() = default;
};

// Reads argv[1] on (argv[0] is the verb) by the verb's option rows and every verb's.
void readCommandLine(int argc, char* argv[], const VerbOptions& options, CommandLineTaker& taker);

}  // namespace d88
