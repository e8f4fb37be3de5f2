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

// Whether argv[i] is the option that takes a value, by its long name ("--name=VALUE" or
// "--name VALUE") or its letter standing alone or first ("-xVALUE" or "-x VALUE"); the value is
// set from the next argument where it needs one (i moves on to it), and is none where the
// command line ends first.
inline bool takesValue(int argc, char* argv[], int& i, const char* longName, char letter,
                       const char*& value) {
  const char* argument = argv[i];
  const size_t length = std::strlen(longName);
  const bool isLong = std::strncmp(argument, longName, length) == 0 &&
                      (argument[length] == '=' || argument[length] == '\0');
  const bool isShort = argument[0] == '-' && argument[1] == letter;
  if (!isLong && !isShort) return false;
  const char* attached = isLong ? (argument[length] == '=' ? argument + length + 1 : nullptr)
                                : (argument[2] != '\0' ? argument + 2 : nullptr);
  if (attached != nullptr) {
    value = attached;
  } else {
    value = i + 1 < argc ? argv[++i] : nullptr;
  }
  return true;
}

}  // namespace tool
