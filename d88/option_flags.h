// The switches of a verb's command line in the GNU style: a table of short and long names, each
// setting one flag of the verb's options, and the first reason a command line cannot be used.
#pragma once

#include <cstddef>
#include <cstring>

namespace tool {

template <typename Options>
struct Flag {
  char shortName;  // '\0': none
  const char* longName;
  bool Options::*field;
};

// Sets the flag whose long name the argument is; false when none is.
template <typename Options, size_t N>
bool setLongFlag(Options& options, const Flag<Options> (&flags)[N], const char* argument) {
  for (const Flag<Options>& flag : flags) {
    if (std::strcmp(argument, flag.longName) == 0) return options.*flag.field = true;
  }
  return false;
}

// Sets the flag whose short name the letter is; false when none is.
template <typename Options, size_t N>
bool setShortFlag(Options& options, const Flag<Options> (&flags)[N], char letter) {
  for (const Flag<Options>& flag : flags) {
    if (flag.shortName != '\0' && letter == flag.shortName) return options.*flag.field = true;
  }
  return false;
}

// Keeps the first reason only: it is the one the user meets first on the line.
template <typename Options>
void refuse(Options& options, const char* error, const char* option) {
  if (options.error != nullptr) return;
  options.error = error;
  options.option = option;
}

}  // namespace tool
