#include "info_options.h"

#include <cstring>

#include "option_flags.h"

namespace d88::info {

namespace {

constexpr Flag<InfoOptions> kFlags[] = {
    {'s', "--sectors", &InfoOptions::sectors},
    {'j', "--json", &InfoOptions::json},
    {'r', "--raw-names", &InfoOptions::rawNames},
    {'h', "--help", &InfoOptions::help},
    {'V', "--version", &InfoOptions::version},
    {'\0', "--as-d88extract", &InfoOptions::asD88extract},
    {'\0', "--flat", &InfoOptions::flat},
};

constexpr const char* kDirectoryOption = "--directory";
constexpr char kDirectoryLetter = 'C';

void setDirectory(InfoOptions& options, const char* value, const char* argument) {
  if (value == nullptr || *value == '\0') {
    refuse(options, "option needs a folder", argument);
  } else {
    options.directory = value;
  }
}

}  // namespace

InfoOptions parseInfoOptions(int argc, char* argv[]) {
  InfoOptions options;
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
      setDirectory(options, value, argument);
    } else if (takesLongValue(argc, argv, i, kFileSystemOption, value)) {
      takeFileSystem(options, value, argument);
    } else if (argument[1] == '-') {
      if (!setLongFlag(options, kFlags, argument)) refuse(options, "unknown option", argument);
    } else {
      // Short options may stand together (-sj); -C takes the rest, or the next argument.
      for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
        if (*letter == kDirectoryLetter) {
          setDirectory(options, valueAfter(argc, argv, i, letter + 1), argument);
          break;
        }
        if (!setShortFlag(options, kFlags, *letter)) refuse(options, "unknown option", argument);
      }
    }
  }
  if (options.help || options.version) return options;
  if (images == 0) refuse(options, "no image given", nullptr);
  if (images > 1) refuse(options, "more than one image given", nullptr);
  // The folder is d88extract's; the paths of --flat are d88 extract's.
  if (options.directory != nullptr && !options.asD88extract) {
    refuse(options, "--directory goes with --as-d88extract", nullptr);
  }
  if (options.flat && options.asD88extract) {
    refuse(options, "--flat and --as-d88extract exclude each other", nullptr);
  }
  if (options.directory == nullptr) options.directory = ".";
  return options;
}

}  // namespace d88::info
