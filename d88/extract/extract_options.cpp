/*
 * Turns the words of the command line into an ExtractOptions. readCommandLine matches them against
 * the table of rows and hands each to an ExtractLine, which stores flags, values, images and
 * patterns as they come. What depends on the whole line waits until it has been read: taking the
 * first operand as the image, and refusing options that exclude each other.
 */
#include "extract_options.h"

#include <iterator>

#include "command_line.h"
#include "image_runs.h"
#include "option_flags.h"
#include "verb_messages.h"

namespace d88::extract {

namespace {

// Each key ties a row of the table to its case in ExtractLine::option. The keys share that switch
// with kHelpKey and kVersionKey, so their values must differ from those two.
enum Key {
  kDirectory,
  kFlat,
  kDisk,
  kFileSystem,
  kOverwrite,
  kSkipExisting,
  kList,
  kStandardOutput,
  kQuiet,
  kRawNames,
  kIgnoreCase,
  kPattern,
};

// Options of one number exclude each other.
enum Exclusive { kNone, kExistingFiles, kNothingCreated };

// A new option needs a key, a row here and a case in ExtractLine::option, whose default drops a
// key without a case silently. Of a row's two texts, the first may run over several lines, while
// the second stays on one.
constexpr VerbOption kRows[] = {
    {kDirectory, 'C', "--directory", OptionValue::Folder, "DIR",
     "extract into DIR, made with its parents when missing", "extract into this folder", kNone},
    {kFlat, '\0', "--flat", OptionValue::None, nullptr,
     "put the files of every disk straight into the folder",
     "put the files of every disk straight into the folder", kNone},
    {kDisk, '\0', "--disk", OptionValue::Disks, "N[,N...]",
     "extract only these disks (0 to 63, as d88 info shows)", "extract only these disks", kNone},
    {kFileSystem, '\0', kFileSystemOption, OptionValue::FileSystem, "NAME",
     "read every disk as this file system: fat12 (MS-DOS),\n"
     "halftrack (d88extract's); by default each disk's own",
     "read every disk as this file system", kNone},
    {kOverwrite, 'o', "--overwrite", OptionValue::None, nullptr,
     "replace files that existed before the run", "replace files from before the run",
     kExistingFiles},
    {kSkipExisting, 'n', "--skip-existing", OptionValue::None, nullptr,
     "keep files that existed before the run, as no problem", "keep files from before the run",
     kExistingFiles},
    {kList, 'l', "--list", OptionValue::None, nullptr,
     "show what the run would do, and create nothing",
     "show what the run would do and create nothing", kNothingCreated},
    {kStandardOutput, 'p', "--stdout", OptionValue::None, nullptr,
     "write the files' contents to standard output, one\n"
     "after another, and create nothing",
     "write the contents to standard output", kNothingCreated},
    {kQuiet, 'q', "--quiet", OptionValue::None, nullptr, "print no listing, only the problems",
     "print no listing", kNone},
    {kRawNames, 'r', "--raw-names", OptionValue::None, nullptr,
     "keep the names' bytes instead of decoding Shift_JIS", "keep the names' bytes", kNone},
    {kIgnoreCase, 'i', "--ignore-case", OptionValue::None, nullptr,
     "let PATTERNs match letters of either case", "let patterns match either case", kNone},
    {kPattern, 'e', "--pattern", OptionValue::Pattern, "PATTERN",
     "take PATTERN as a pattern, even where it names a file",
     "a pattern, even where it names a file", kNone},
};

class ExtractLine : public CommandLineTaker {
 public:
  ExtractLine(ExtractOptions& options, char* argv[]) : options_(options), argv_(argv) {}
  int32_t firstOperandPattern = -1;  // where the first operand that is no image stands

  void operand(char* argument) override {
    if (namesAnImage(argument)) {
      gatherImage(options_, argv_, argument);
      return;
    }
    // Noted before pattern() appends, so the count is the index this operand is about to get.
    // After two -e values, for example, it is 2.
    if (firstOperandPattern < 0) firstOperandPattern = options_.patternCount;
    pattern(argument);
  }
  void pattern(const char* text) {
    // Checked before storing: with 1024 patterns held, the next is refused and the array is left
    // as it is.
    if (options_.patternCount == kMostPatterns) {
      refuse(options_, "too many patterns", nullptr);
      return;
    }
    // Only the pointer is kept, so the argument's text must outlive the options.
    options_.patterns[options_.patternCount++] = text;
  }
  void option(const VerbOption& option, const char* value, const char* argument) override {
    switch (option.key) {
      case kDirectory: takeFolder(options_, value, argument); break;
      case kFlat: options_.flat = true; break;
      case kDisk: takeDiskList(options_, value, argument); break;
      case kFileSystem: takeFileSystem(options_, value, argument); break;
      case kOverwrite: options_.overwrite = true; break;
      case kSkipExisting: options_.skipExisting = true; break;
      case kList: options_.dryRun = true; break;
      case kStandardOutput: options_.toStandardOutput = true; break;
      case kQuiet: options_.quiet = true; break;
      case kRawNames: options_.rawNames = true; break;
      case kIgnoreCase: options_.ignoreCase = true; break;
      case kPattern: takePattern(value, argument); break;
      case kHelpKey: options_.help = true; break;
      case kVersionKey: options_.version = true; break;
      default: break;
    }
  }
  void unknown(const char* argument) override { refuse(options_, kUnknownOption, argument); }

  // Where no operand names a file, the first is the image all the same: the run says why it
  // cannot be opened.
  void takeFirstOperandAsImage(char* argv[]) {
    if (options_.imageCount > 0 || firstOperandPattern < 0) return;
    // The pattern came in through operand() as a char*, so the cast only gives back its own type.
    // The patterns point at the texts and not at the slots of argv, so overwriting argv[1] changes
    // none of them.
    argv[1] = const_cast<char*>(options_.patterns[firstOperandPattern]);
    options_.imageCount = 1;
    --options_.patternCount;
    // Closes the gap and keeps the order: with three patterns and the operand at 1, the count
    // drops to 2 and the pattern at 2 moves to 1.
    for (int32_t k = firstOperandPattern; k < options_.patternCount; ++k) {
      options_.patterns[k] = options_.patterns[k + 1];
    }
  }

 private:
  void takePattern(const char* value, const char* argument) {
    if (value == nullptr) {
      refuse(options_, "option needs a value", argument);
    } else {
      // Goes past operand(), so the value is never tested as an image and never becomes the first
      // operand.
      pattern(value);
    }
  }

  ExtractOptions& options_;
  char** argv_;
};

}  // namespace

const VerbOptions kExtractOptions = {kRows, static_cast<int>(std::size(kRows))};

ExtractOptions parseExtractOptions(int argc, char* argv[]) {
  ExtractOptions options;
  ExtractLine line(options, argv);
  readCommandLine(argc, argv, kExtractOptions, line);
  // Help and version need no image, so they return before the operands are settled and the
  // exclusions checked.
  if (options.help || options.version) return options;
  // Must follow the reading of the whole line, as a later operand may still name a file, and come
  // before takeImages, which works from the image count and argv set here.
  line.takeFirstOperandAsImage(argv);
  takeImages(options, argv);
  // Tested on the finished flags, so the order in which the two were given does not matter.
  if (options.overwrite && options.skipExisting) {
    refuse(options, "--overwrite and --skip-existing exclude each other", nullptr);
  }
  if (options.dryRun && options.toStandardOutput) {
    refuse(options, "--list and --stdout exclude each other", nullptr);
  }
  return options;
}

}  // namespace d88::extract
