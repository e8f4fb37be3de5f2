#include "extract_options.h"

#include <cstring>

#include "option_flags.h"

namespace d88::extract {

namespace {

constexpr Flag<ExtractOptions> kFlags[] = {
    {'o', "--overwrite", &ExtractOptions::overwrite},
    {'n', "--skip-existing", &ExtractOptions::skipExisting},
    {'p', "--stdout", &ExtractOptions::toStandardOutput},
    {'l', "--list", &ExtractOptions::dryRun},
    {'q', "--quiet", &ExtractOptions::quiet},
    {'r', "--raw-names", &ExtractOptions::rawNames},
    {'i', "--ignore-case", &ExtractOptions::ignoreCase},
    {'h', "--help", &ExtractOptions::help},
    {'V', "--version", &ExtractOptions::version},
    {'\0', "--flat", &ExtractOptions::flat},
};

constexpr const char* kDirectoryOption = "--directory";
constexpr const char* kDiskOption = "--disk";
constexpr char kDirectoryLetter = 'C';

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
    if (takesLongValue(argc, argv, i, kFileSystemOption, value)) {
      takeFileSystem(options, value, argument);
      continue;
    }
    bool isDirectory = takesLongValue(argc, argv, i, kDirectoryOption, value);
    const bool isDisk = !isDirectory && takesLongValue(argc, argv, i, kDiskOption, value);
    if (!isDirectory && !isDisk && argument[1] == '-') {
      if (!setLongFlag(options, kFlags, argument)) refuse(options, "unknown option", argument);
      continue;
    }
    if (!isDirectory && !isDisk) {
      // Short options may stand together (-oq); -C takes the rest, or the next argument.
      for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
        if (*letter == kDirectoryLetter) {
          value = valueAfter(argc, argv, i, letter + 1);
          isDirectory = true;
          break;
        }
        if (!setShortFlag(options, kFlags, *letter)) refuse(options, "unknown option", argument);
      }
      if (!isDirectory) continue;
    }
    if (isDisk) {
      takeDiskList(options, value, argument);
    } else {
      takeFolder(options, value, argument);
    }
  }
  if (options.help || options.version) return options;
  if (operands == 0) refuse(options, "no image given", nullptr);
  if (options.overwrite && options.skipExisting) {
    refuse(options, "--overwrite and --skip-existing exclude each other", nullptr);
  }
  if (options.dryRun && options.toStandardOutput) {
    refuse(options, "--list and --stdout exclude each other", nullptr);
  }
  if (operands > 0) {
    options.image = argv[1];
    options.patterns = argv + 2;
    options.patternCount = operands - 1;
  }
  return options;
}

}  // namespace d88::extract
