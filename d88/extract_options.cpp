/*
 * Walks argv once to build the options, compacting the operands towards argv[1] as it goes. An
 * option with a value passes through two stages: first it is recognised and its value found in the
 * same argument or marked as the next one, then the value is fetched and stored. Refused arguments
 * do not stop the walk, and conflicts between options are looked for only after it.
 */
#include "extract_options.h"

#include <cstring>

#include "option_flags.h"

namespace tool {

namespace {

constexpr Flag<ExtractOptions> kFlags[] = {
    {'o', "--overwrite", &ExtractOptions::overwrite},
    {'n', "--skip-existing", &ExtractOptions::skipExisting},
    {'p', "--stdout", &ExtractOptions::toStandardOutput},
    {'q', "--quiet", &ExtractOptions::quiet},
    {'r', "--raw-names", &ExtractOptions::rawNames},
    {'h', "--help", &ExtractOptions::help},
    {'V', "--version", &ExtractOptions::version},
    {'\0', "--flat", &ExtractOptions::flat},
};

constexpr const char* kDirectoryOption = "--directory";
constexpr const char* kDiskOption = "--disk";
constexpr char kDirectoryLetter = 'C';
constexpr char kListSeparator = ',';

// "--name=value" or "--name" (its value the next argument): the value, or none when the
// argument is another option.
bool isValued(const char* argument, const char* name, const char*& value, bool& takesNext) {
  const size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0) return false;
  if (argument[length] == '=') {
    value = argument + length + 1;
    return true;
  }
  // A longer name that only starts alike is another option: "--diskette" has an "e" where "--disk"
  // ends.
  if (argument[length] != '\0') return false;
  takesNext = true;
  return true;
}

// "0,3,12": disk indexes from 0 to 63.
bool parseDisks(const char* list, std::bitset<kMostDisks>& disks) {
  if (*list == '\0') return false;
  while (true) {
    int32_t index = 0;
    const char* digits = list;
    for (; *list >= '0' && *list <= '9'; ++list) {
      index = index * 10 + (*list - '0');
      // index is at most 63 before a further digit is added, so it never grows past 639 and cannot
      // overflow.
      if (index >= kMostDisks) return false;
    }
    if (list == digits) return false;
    disks.set(static_cast<size_t>(index));
    if (*list == '\0') return true;
    // Past a comma the loop demands another digit, so a trailing comma fails.
    if (*list++ != kListSeparator) return false;
  }
}

}  // namespace

ExtractOptions parseExtractOptions(int argc, char* argv[]) {
  ExtractOptions options;
  int operands = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    char* argument = argv[i];
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      argv[1 + operands++] = argument;  // never ahead of i: nothing unread is overwritten
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    const char* value = nullptr;
    bool takesNext = false;
    const char* valued = nullptr;  // the option that takes the value
    if (argument[1] == '-') {
      if (isValued(argument, kDirectoryOption, value, takesNext) ||
          isValued(argument, kDiskOption, value, takesNext)) {
        valued = argument;
      } else {
        if (!setLongFlag(options, kFlags, argument)) refuse(options, "unknown option", argument);
        continue;
      }
    } else {
      // Short options may stand together (-oq); -C takes the rest, or the next argument.
      for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
        if (*letter == kDirectoryLetter) {
          valued = kDirectoryOption;
          // "-oCout" sets overwrite and takes "out" as the folder, while "-Co" takes "o" as the
          // folder and sets no flag.
          if (letter[1] != '\0') {
            value = letter + 1;
          } else {
            takesNext = true;
          }
          break;
        }
        if (!setShortFlag(options, kFlags, *letter)) refuse(options, "unknown option", argument);
      }
      if (valued == nullptr) continue;
    }
    if (takesNext) {
      if (i + 1 >= argc) {
        refuse(options, "option needs a value", argument);
        // value is still null here, and the code below dereferences it.
        continue;
      }
      // The next argument is taken whatever it looks like, so "-C -q" names a folder "-q";
      // advancing i keeps it from being read again as an option.
      value = argv[++i];
    }
    // valued may be the whole argument, such as "--disk=0,3", so only its start is compared;
    // isValued has already ruled out longer names.
    if (std::strncmp(valued, kDiskOption, std::strlen(kDiskOption)) == 0) {
      if (!parseDisks(value, options.disks)) refuse(options, "invalid disk list", argument);
    } else if (*value == '\0') {
      refuse(options, "empty folder name", argument);
    } else {
      options.directory = value;
    }
  }
  // Returns before the operands are stored, so image is null whenever help or version is set.
  if (options.help || options.version) return options;
  if (operands == 0) refuse(options, "no image given", nullptr);
  if (options.overwrite && options.skipExisting) {
    refuse(options, "--overwrite and --skip-existing exclude each other", nullptr);
  }
  if (operands > 0) {
    options.image = argv[1];
    options.patterns = argv + 2;
    // The image is not a pattern: three operands give a count of 2, and the image alone gives 0.
    options.patternCount = operands - 1;
  }
  return options;
}

}  // namespace tool
