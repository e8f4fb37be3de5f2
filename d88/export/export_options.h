// The command line of d88 export: IMAGE... with options in the GNU style, anywhere before or
// after them; "--" ends the options.
#pragma once

#include <bitset>
#include <cstdint>

#include "d88_image.h"
#include "verb.h"

namespace d88::exporting {

constexpr int32_t kMostDisks = image::D88Image::kMaxDisks;

struct ExportOptions {
  const char* image = nullptr;  // the image being exported: each of images in turn
  char** images = nullptr;      // every operand, gathered at the front of argv
  int32_t imageCount = 0;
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

// Parses argv[1] on (argv[0] is the verb). The images are gathered at the front of argv, from
// argv[1] on, in their order.
ExportOptions parseExportOptions(int argc, char* argv[]);

}  // namespace d88::exporting
