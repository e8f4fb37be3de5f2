// The command line of d88 extract: IMAGE... [PATTERN...] with options in the GNU style, anywhere
// before or after the operands; "--" ends the options. An operand naming an existing regular
// file is an image, any other a pattern, as is the value of -e; where no operand names a file,
// the first is the image all the same, which the run cannot open.
#pragma once

#include <bitset>
#include <cstdint>

#include "d88_image.h"
#include "disk_file_system.h"
#include "verb.h"

namespace d88::extract {

// As many disks as the reader finds in one image.
constexpr int32_t kMostDisks = image::D88Image::kMaxDisks;
constexpr int32_t kMostPatterns = 1024;

struct ExtractOptions {
  const char* image = nullptr;  // the image being extracted: each of images in turn
  char** images = nullptr;      // the operands naming images, gathered at the front of argv
  int32_t imageCount = 0;
  const char* patterns[kMostPatterns] = {};  // the other operands and -e's values, in order
  int32_t patternCount = 0;
  const char* directory = nullptr;  // -C, --directory; none: a folder named after the image
  std::bitset<kMostDisks> disks;    // --disk; none set: every disk
  bool flat = false;                // --flat
  file_systems::FileSystemChoice fileSystem;  // --file-system: every disk read as one
  bool overwrite = false;           // -o, --overwrite
  bool skipExisting = false;        // -n, --skip-existing
  bool toStandardOutput = false;    // -p, --stdout
  bool dryRun = false;              // -l, --list: what the run would do, with nothing made
  bool quiet = false;               // -q, --quiet
  bool rawNames = false;            // -r, --raw-names
  bool ignoreCase = false;          // -i, --ignore-case
  bool help = false;                // -h, --help
  bool version = false;             // -V, --version
  // Why the command line cannot be used; the option's own text goes in option, where one is to
  // blame.
  const char* error = nullptr;
  const char* option = nullptr;
};

// The options d88 extract takes, as its help and the completions show them.
extern const VerbOptions kExtractOptions;

// Parses argv[1] on (argv[0] is the verb). The images are gathered at the front of argv, from
// argv[1] on, in their order.
ExtractOptions parseExtractOptions(int argc, char* argv[]);

}  // namespace d88::extract
