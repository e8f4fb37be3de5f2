#include "command_line.h"

#include <cstring>
#include <iterator>

#include "option_flags.h"

namespace d88 {

namespace {

constexpr VerbOption kEveryVerbsRows[] = {
    {kHelpKey, 'h', "--help", OptionValue::None, nullptr, "show this help and exit",
     "show the help", 0},
    {kVersionKey, 'V', "--version", OptionValue::None, nullptr, "show the version and exit",
     "show the version", 0},
};

// The row of the verb's, or else of every verb's, that satisfies the test.
template <typename Test>
const VerbOption* rowWhere(const VerbOptions& options, Test test) {
  const VerbOption* found = nullptr;
  forEachOption(options, [&](const VerbOption& option) {
    if (found == nullptr && test(option)) found = &option;
  });
  return found;
}

// A long option, with its value after "=" or as the next argument where it takes one.
void readLong(int argc, char* argv[], int& i, const VerbOptions& options, CommandLineTaker& taker) {
  const char* argument = argv[i];
  const char* value = nullptr;
  const VerbOption* row = rowWhere(options, [&](const VerbOption& option) {
    return option.value == OptionValue::None ? std::strcmp(argument, option.name) == 0
                                             : takesLongValue(argc, argv, i, option.name, value);
  });
  if (row == nullptr) {
    taker.unknown(argument);
  } else {
    taker.option(*row, value, argument);
  }
}

// Short options standing together; one that takes a value takes the rest of the argument, or
// the next one.
void readShort(int argc, char* argv[], int& i, const VerbOptions& options,
               CommandLineTaker& taker) {
  const char* argument = argv[i];
  for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
    const VerbOption* row =
        rowWhere(options, [&](const VerbOption& option) { return option.letter == *letter; });
    if (row == nullptr) {
      taker.unknown(argument);
    } else if (row->value == OptionValue::None) {
      taker.option(*row, nullptr, argument);
    } else {
      taker.option(*row, valueAfter(argc, argv, i, letter + 1), argument);
      return;
    }
  }
}

}  // namespace

const VerbOptions kEveryVerbsOptions = {kEveryVerbsRows,
                                        static_cast<int>(std::size(kEveryVerbsRows))};

void readCommandLine(int argc, char* argv[], const VerbOptions& options, CommandLineTaker& taker) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    char* argument = argv[i];
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      taker.operand(argument);
    } else if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      readLong(argc, argv, i, options, taker);
    } else {
      readShort(argc, argv, i, options, taker);
    }
  }
}

}  // namespace d88
