// The command line of d88 info: options in the GNU style, long ones with short forms, anywhere
// before or after the image; "--" ends the options.
#pragma once

#include "disk_file_system.h"
#include "verb.h"

namespace d88::info {

struct InfoOptions {
  const char* image = nullptr;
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
  // Why the command line cannot be used: an unknown option, or not exactly one image. The
  // option's own text goes in option, where one is to blame.
  const char* error = nullptr;
  const char* option = nullptr;
};

// The options d88 info takes, as its help and the completions show them.
extern const VerbOptions kInfoOptions;

InfoOptions parseInfoOptions(int argc, char* argv[]);

}  // namespace d88::info
