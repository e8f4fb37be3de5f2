/*
 * Turns the arguments of d88 export into an ExportOptions. parseExportOptions has readCommandLine
 * read them against the table kRows, and ExportLine receives what is found and stores it in the
 * options through a reference. Rules that need the whole line, such as options that exclude each
 * other, are checked after the reading.
 */
#include "export_options.h"

#include <iterator>

#include "command_line.h"
#include "option_flags.h"
#include "verb_messages.h"

namespace d88::exporting {

namespace {

// A new key needs a row in kRows and a case in ExportLine::option, whose default drops an
// unhandled key silently. The values must also differ from kHelpKey and kVersionKey, which share
// that switch.
enum Key { kDirectory, kDisk, kOverwrite, kSkipExisting, kList, kQuiet };

// Options of one number exclude each other.
enum Exclusive { kNone, kExistingFiles };

constexpr VerbOption kRows[] = {
    {kDirectory, 'C', "--directory", OptionValue::Folder, "DIR",
     "write into DIR, made with its parents when missing", "write into this folder", kNone},
    {kDisk, '\0', "--disk", OptionValue::Disks, "N[,N...]",
     "export only these disks (0 to 63, as d88 info shows)", "export only these disks", kNone},
    {kOverwrite, 'o', "--overwrite", OptionValue::None, nullptr,
     "replace raw images that existed before the run", "replace raw images from before the run",
     kExistingFiles},
    {kSkipExisting, 'n', "--skip-existing", OptionValue::None, nullptr,
     "keep raw images that existed before the run", "keep raw images from before the run",
     kExistingFiles},
    {kList, 'l', "--list", OptionValue::None, nullptr,
     "show what the run would do, and create nothing",
     "show what the run would do and create nothing", kNone},
    {kQuiet, 'q', "--quiet", OptionValue::None, nullptr, "print no listing, only the problems",
     "print no listing", kNone},
};

class ExportLine : public CommandLineTaker {
 public:
  ExportLine(ExportOptions& options, char* argv[]) : options_(options), argv_(argv) {}

  // With -C out a.d88 b.d88 the images end up at argv[1] and argv[2]: an operand never lands
  // beyond its own place, so gathering overwrites no argument still to be read.
  void operand(char* argument) override { gatherImage(options_, argv_, argument); }
  void option(const VerbOption& option, const char* value, const char* argument) override {
    switch (option.key) {
      case kDirectory: takeFolder(options_, value, argument); break;
      case kDisk: takeDiskList(options_, value, argument); break;
      case kOverwrite: options_.overwrite = true; break;
      case kSkipExisting: options_.skipExisting = true; break;
      case kList: options_.dryRun = true; break;
      case kQuiet: options_.quiet = true; break;
      case kHelpKey: options_.help = true; break;
      case kVersionKey: options_.version = true; break;
      default: break;
    }
  }
  void unknown(const char* argument) override { refuse(options_, kUnknownOption, argument); }

 private:
  ExportOptions& options_;
  char** argv_;
};

}  // namespace

// The header's extern declaration gives this const external linkage; without it the table would be
// local to this source.
const VerbOptions kExportOptions = {kRows, static_cast<int>(std::size(kRows))};

ExportOptions parseExportOptions(int argc, char* argv[]) {
  ExportOptions options;
  ExportLine line(options, argv);
  readCommandLine(argc, argv, kExportOptions, line);
  // Returns before the checks below, so --help needs no image and -h -o -n is not refused for its
  // pair.
  if (options.help || options.version) return options;
  takeImages(options, argv);
  // Tested once both flags are final, so -o -n and -n -o are refused alike.
  if (options.overwrite && options.skipExisting) {
    refuse(options, "--overwrite and --skip-existing exclude each other", nullptr);
  }
  return options;
}

}  // namespace d88::exporting
