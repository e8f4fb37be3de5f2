#include "export_options.h"

#include <cstring>

#include "option_flags.h"

namespace d88::exporting {

namespace {

constexpr Flag<ExportOptions> kFlags[] = {
    {'o', "--overwrite", &ExportOptions::overwrite},
    {'n', "--skip-existing", &ExportOptions::skipExisting},
    {'l', "--list", &ExportOptions::dryRun},
    {'q', "--quiet", &ExportOptions::quiet},
    {'h', "--help", &ExportOptions::help},
    {'V', "--version", &ExportOptions::version},
};

constexpr const char* kDirectoryOption = "--directory";
constexpr const char* kDiskOption = "--disk";
constexpr char kDirectoryLetter = 'C';

}  // namespace

ExportOptions parseExportOptions(int argc, char* argv[]) {
  ExportOptions options;
  int images = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      if (images++ == 0) options.image = argument;
      continue;
    }
    const char* value = nullptr;
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (takesLongValue(argc, argv, i, kDirectoryOption, value)) {
      takeFolder(options, value, argument);
    } else if (takesLongValue(argc, argv, i, kDiskOption, value)) {
      takeDiskList(options, value, argument);
    } else if (argument[1] == '-') {
      if (!setLongFlag(options, kFlags, argument)) refuse(options, "unknown option", argument);
    } else {
      // Short options may stand together (-oq); -C takes the rest, or the next argument.
      for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
        if (*letter == kDirectoryLetter) {
          takeFolder(options, valueAfter(argc, argv, i, letter + 1), argument);
          break;
        }
        if (!setShortFlag(options, kFlags, *letter)) refuse(options, "unknown option", argument);
      }
    }
  }
  if (options.help || options.version) return options;
  if (images == 0) refuse(options, "no image given", nullptr);
  if (images > 1) refuse(options, "more than one image given", nullptr);
  if (options.overwrite && options.skipExisting) {
    refuse(options, "--overwrite and --skip-existing exclude each other", nullptr);
  }
  return options;
}

}  // namespace d88::exporting
