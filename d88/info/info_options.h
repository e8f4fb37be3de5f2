// The command line of d88 info: options in the GNU style, long ones with short forms, anywhere
// before or after the images; "--" ends the options.
#pragma once

#include <cstdint>

#include "disk_file_system.h"
#include "verb.h"

namespace d88::info {

struct InfoOptions {
  const char* image = nullptr;  // the image being reported: each of images in turn
  char** images = nullptr;      // every operand, gathered at the front of argv
  int32_t imageCount = 0;
  // -C, --directory: where d88extract would write the files; only with --as-d88extract
  const char* directory = nullptr;
  bool asD88extract = false;  // --as-d88extract: what d88extract would make of it here
  bool flat = false;          // --flat: the paths of d88 extract --flat
  file_systems::FileSystemChoice fileSystem;  // --file-system: every disk read as one
  bool sectors = false;   // -s, --sectors
  bool json = false;      // -j, --json
  bool rawNames = false;  // -r, --raw-names
  bool help = false;      // -h, --help
  bool version = false;   // -V, --version
  // Why the command line cannot be used: an unknown option, or no image. The
  // option's own text goes in option, where one is to blame.
  const char* error = nullptr;
  const char* option = nullptr;
};

// The options d88 info takes, as its help and the completions show them.
extern const VerbOptions kInfoOptions;

// Parses argv[1] on (argv[0] is the verb). The images are gathered at the front of argv, from
// argv[1] on, in their order.
InfoOptions parseInfoOptions(int argc, char* argv[]);

}  // namespace d88::info
