/*
 * Turns the arguments of d88 info into one InfoOptions. readCommandLine matches them against kRows
 * and hands what it finds to InfoLine, which sets a field, gathers an image or refuses the
 * argument. Since options may stand in any order, the rules between two of them are checked once
 * the whole line has been read.
 */
#include "info_options.h"

#include <iterator>

#include "command_line.h"
#include "option_flags.h"
#include "verb_messages.h"

namespace d88::info {

namespace {

// A key ties a row of kRows to its case in InfoLine::option. A new option needs both: with a row
// alone it would fall to the default there and change nothing.
enum Key { kSectors, kJson, kRawNames, kFlat, kFileSystem, kAsD88extract, kDirectory };

constexpr VerbOption kRows[] = {
    {kSectors, 's', "--sectors", OptionValue::None, nullptr,
     "also list every present track: its records, its sector\n"
     "IDs in storage order and what is wrong with it against\n"
     "the file system",
     "also list every present track", 0},
    {kJson, 'j', "--json", OptionValue::None, nullptr, "write one JSON document instead of text",
     "write one JSON document", 0},
    {kRawNames, 'r', "--raw-names", OptionValue::None, nullptr,
     "show names as their bytes, without decoding Shift_JIS;\n"
     "the paths are those of d88 extract -r",
     "show names as their bytes", 0},
    {kFlat, '\0', "--flat", OptionValue::None, nullptr, "the paths of d88 extract --flat",
     "the paths of d88 extract --flat", 0},
    {kFileSystem, '\0', kFileSystemOption, OptionValue::FileSystem, "NAME",
     "read every disk as this file system: fat12 (MS-DOS),\n"
     "halftrack (d88extract's); by default each disk's own",
     "read every disk as this file system", 0},
    {kAsD88extract, '\0', "--as-d88extract", OptionValue::None, nullptr,
     "judge every file as d88extract would write it in the\n"
     "folder DIR: the names it refuses, what stands under them,\n"
     "and which entry replaces which (with -j, JSON version 1)",
     "judge every file as d88extract would write it in a folder", 0},
    {kDirectory, 'C', "--directory", OptionValue::Folder, "DIR",
     "with --as-d88extract, the folder to look at (the current\n"
     "directory by default; nothing is written)",
     "with --as-d88extract, the folder", 0},
};

// An empty folder, as in -C "", is refused just like a missing one. The value is kept as a
// pointer, not copied, so its text must outlive the options.
void setDirectory(InfoOptions& options, const char* value, const char* argument) {
  if (value == nullptr || *value == '\0') {
    refuse(options, "option needs a folder", argument);
  } else {
    options.directory = value;
  }
}

class InfoLine : public CommandLineTaker {
 public:
  InfoLine(InfoOptions& options, char* argv[]) : options_(options), argv_(argv) {}

  // argv is handed on because the images are gathered in place, at its front.
  void operand(char* argument) override { gatherImage(options_, argv_, argument); }
  void option(const VerbOption& option, const char* value, const char* argument) override {
    switch (option.key) {
      case kSectors: options_.sectors = true; break;
      case kJson: options_.json = true; break;
      case kRawNames: options_.rawNames = true; break;
      case kFlat: options_.flat = true; break;
      case kFileSystem: takeFileSystem(options_, value, argument); break;
      case kAsD88extract: options_.asD88extract = true; break;
      case kDirectory: setDirectory(options_, value, argument); break;
      case kHelpKey: options_.help = true; break;
      case kVersionKey: options_.version = true; break;
      default: break;
    }
  }
  void unknown(const char* argument) override { refuse(options_, kUnknownOption, argument); }

 private:
  InfoOptions& options_;
  char** argv_;
};

}  // namespace

// The count follows from the table, so a new row needs no change here.
const VerbOptions kInfoOptions = {kRows, static_cast<int>(std::size(kRows))};

InfoOptions parseInfoOptions(int argc, char* argv[]) {
  InfoOptions options;
  InfoLine line(options, argv);
  readCommandLine(argc, argv, kInfoOptions, line);
  // Asking for help or the version needs no image, so this returns before the images are looked
  // at. directory may still be null then.
  if (options.help || options.version) return options;
  takeImages(options, argv);
  // The folder is d88extract's; the paths of --flat are d88 extract's.
  if (options.directory != nullptr && !options.asD88extract) {
    refuse(options, "--directory goes with --as-d88extract", nullptr);
  }
  if (options.flat && options.asD88extract) {
    refuse(options, "--flat and --as-d88extract exclude each other", nullptr);
  }
  // The default comes after the check above: set any earlier, "." would look like a given
  // --directory, and a run without --as-d88extract would be refused.
  if (options.directory == nullptr) options.directory = ".";
  return options;
}

}  // namespace d88::info
