// The command line of d88 export: IMAGE with options in the GNU style, anywhere before or after
// it; "--" ends the options.
#pragma once

#include <bitset>

#include "d88_image.h"
#include "verb.h"

namespace d88::exporting {

constexpr int32_t kMostDisks = image::D88Image::kMaxDisks;

struct ExportOptions {
  const char* image = nullptr;
  const char* directory = nullptr;  // -C, --directory; none: a folder named after the image
  std::bitset<kMostDisks> disks;    // --disk; none set: every disk
  bool overwrite = false;           // -o, --overwrite
  bool skipExisting = false;        // -n, --skip-existing
  bool dryRun = false;              // -l, --list
  bool quiet = false;               // -q, --quiet
  bool help = false;                // -h, --help
  bool version = false;             // -V, --version
  const char* error = nullptr;
  const char* option = nullptr;
};

// The options d88 export takes, as its help and the completions show them.
extern const VerbOptions kExportOptions;

ExportOptions parseExportOptions(int argc, char* argv[]);

}  // namespace d88::exporting
