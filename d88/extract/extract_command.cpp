#include "extract_command.h"

#include <bitset>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "command_line_text.h"
#include "console_text.h"
#include "d88_image.h"
#include "disks_found.h"
#include "extract_options.h"
#include "extraction.h"
#include "file_size.h"
#include "file_status.h"
#include "file_system_walk.h"
#include "files_of_this_run.h"
#include "folder_policy.h"
#include "guarded_files.h"
#include "image_folder.h"
#include "image_judgement.h"
#include "image_runs.h"
#include "image_warnings.h"
#include "name_pattern.h"
#include "new_folder_paths.h"
#include "output_folder.h"
#include "process_setup.h"
#include "taken_names.h"
#include "verb_help.h"
#include "verb_messages.h"
#include "walk_buffers.h"
#include "written_name.h"

namespace d88::extract {

namespace {

constexpr const char* kAbout =
    "Extracts the files of a D88 image into a folder: by default a new folder\n"
    "named after the image (its name without its extension), with one folder per\n"
    "disk, disk00 to disk63, when the image holds more than one disk. A disk of\n"
    "MS-DOS FAT12 is read as such, its folders made and its files given their\n"
    "times; any other as the file system d88extract reads.\n"
    "\n"
    "Of several images, each goes into the folder named after it, inside DIR\n"
    "where -C names one; two whose names make one folder get x and x_2. An\n"
    "operand naming an existing file is an image, any other a PATTERN; -e\n"
    "takes a PATTERN that names a file too.\n";
constexpr const char* kNotes =
    "PATTERNs select entries by their written names, with or without the _2 a\n"
    "later entry of a name gets in a new folder: * any run of characters, ? one\n"
    "character, [...] one of a set; a PATTERN holding / matches the name as\n"
    "listed, with its disk's folder and a FAT12 file's folders: disk01/README,\n"
    "GAMES/*.BAS; without /, a FAT12 file's name in any folder. An entry\n"
    "selected goes to the path a whole extraction gives it, and -o replaces\n"
    "that path alone.\n"
    "\n"
    "Names are decoded from Shift_JIS (code page 932) and written as UTF-8 (on\n"
    "Windows as Unicode). A byte that does not decode, a control byte, / and %,\n"
    "and on Windows \\ : * ? \" < > |, are written as %XX; an empty name, . or ..\n"
    "and device names such as CON get a _ in front, a name ending in a dot a _\n"
    "after it. A later entry whose name is taken in its folder gets _2, _3, ...\n"
    "at its end. Each file is written whole under a temporary name, then named;\n"
    "a file that existed before the run is kept unless -o is given.\n"
    "\n"
    "The listing on standard output shows each file written whole, its path and\n"
    "size (replaced, where -o replaced a file; renamed, where a later entry got\n"
    "_2), and each file -n skipped. Every problem goes to standard error as\n"
    "d88: IMAGE: PATH: short: N of M bytes (the bytes read are written);\n"
    "unreadable (nothing could be read, nothing is written); exists, kept; or\n"
    "not written, with the reason. With -l the lines are those of the run.\n"
    "\n"
    "Exit status: 0 when every selected entry was written whole (or skipped);\n"
    "2 when some entry was short, unreadable, kept or not written, a pattern or\n"
    "disk matched nothing, or the listing could not be written; 1 when the\n"
    "command line is wrong, the image cannot be opened or is no D88 image, the\n"
    "folder cannot be made or standard output is the image. Of several images:\n"
    "1 when none could start, else 2 when any could not or was not extracted\n"
    "whole, else 0.\n";

// Converts the patterns; false when they do not fit or do not convert.
bool takePatterns(const ExtractOptions& options, ExtractRun& run) {
  int32_t used = 0;
  for (int32_t k = 0; k < options.patternCount; ++k) {
    char* text = run.patternText + used;
    if (!host::commandLineTextAsUtf8(options.patterns[k], text, kPatternTextCapacity - used)) {
      return false;
    }
    run.patterns[k] = text;
    used += static_cast<int32_t>(std::strlen(text)) + 1;
  }
  return true;
}

// The names of an entry of d88extract's file system: its written name, with a suffix after the
// first.
class WrittenNames : public SuffixedNames {
 public:
  explicit WrittenNames(const WrittenName& wanted) : wanted_(wanted) {}
  const char* name(int32_t suffix, Outcome& outcome) const override {
    outcome.name = suffix == 1 ? wanted_ : withSuffix(wanted_, suffix);
    return outcome.name.text;
  }

 private:
  const WrittenName& wanted_;
};

}  // namespace

bool Extraction::openTop() {
  perDiskFolders_ = foldersPerDisk(image_.diskCount(), options_.flat);
  run_.pathsInNewFolder.start(image_.diskCount(), options_.flat);
  if (options_.toStandardOutput) return true;
  return openRunFolder(options_.image, options_.directory, options_.dryRun, defaultPath_,
                       topPath_, top_);
}

std::FILE* Extraction::startProblem() const { return startComplaint(options_.image); }

bool Extraction::extractDisk(int32_t index) {
  // A dry run is only its listing: where its reader has gone, it has nothing more to do.
  if (options_.dryRun && host::outputReaderGone()) readerGone_ = true;
  if (readerGone_) return false;
  image_.selectDisk(index);
  image_.setSectorRange(walk::kFirstSector, walk::kLastSector);
  const bool chosen = options_.disks.none() || options_.disks.test(static_cast<size_t>(index));
  // Once the scan comes back to a disk it found before, it finds the same disks again up to the
  // last: none is written twice, and one line says so.
  const int32_t original = disksFound_.found(index, image_.currentDiskOffset());
  if (original < index) {
    char text[80];
    if (options_.disks.none()) {
      if (original == index - 1) {
        std::snprintf(text, sizeof text, "the same disk as disk%02d, not written again", original);
      } else {
        std::snprintf(text, sizeof text, "the same disks as disk%02d to disk%02d, not written again",
                      original, index - 1);
      }
      diskLine(index, image_.diskCount() - 1, text);
      return false;
    }
    std::snprintf(text, sizeof text, "the same disk as disk%02d, not written again", original);
    if (chosen) diskLine(index, index, text);
    return true;
  }
  if (!chosen) return true;
  const file_systems::DiskFileSystem fileSystem =
      file_systems::recogniseDisk(image_, options_.fileSystem);
  if (fileSystem.fileSystem == file_systems::FileSystem::Fat12) {
    extractTree(index, fileSystem);
    return !readerGone_;
  }
  const walk::DirectoryState state = walk::walkDirectory(
      image_, run_.buffers, [&](const walk::WalkedEntry& entry) { extractEntry(index, entry); });
  if (state == walk::DirectoryState::Unreadable) {
    diskLine(index, index, "no directory: blank or another file system");
  } else if (state == walk::DirectoryState::Partial) {
    std::fprintf(startProblem(),
                 "disk%02d: the directory is cut short: only the entries read are extracted\n",
                 index);
  }
  return !readerGone_;
}

bool Extraction::selected(int32_t disk, const WrittenName& name, const NewFolderPath& inNewFolder) {
  if (options_.patternCount == 0) return true;
  // As listed: with the disk's folder in front where the disks have folders of their own.
  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  char listed[kListedPathCapacity];
  std::snprintf(listed, sizeof listed, "%s%s", label, name.text);
  bool any = false;
  for (int32_t k = 0; k < options_.patternCount; ++k) {
    const char* pattern = run_.patterns[k];
    const bool withFolder = std::strchr(pattern, '/') != nullptr;
    // The name the entry is written under in a new folder, with its suffix, matches too.
    if (!matchesPattern(pattern, withFolder ? listed : name.text, options_.ignoreCase) &&
        !matchesPattern(pattern, withFolder ? inNewFolder.listed : inNewFolder.name.text,
                        options_.ignoreCase)) {
      continue;
    }
    matched_.set(static_cast<size_t>(k));
    any = true;
  }
  return any;
}

const host::Folder* Extraction::folderOf(int32_t disk, const char*& reason) {
  if (!perDiskFolders_) return &top_;
  if (diskOfFolder_ != disk) {
    closeFolder(disk_);
    diskOfFolder_ = disk;
    char name[kDiskFolderLabelCapacity];
    std::snprintf(name, sizeof name, "disk%02d", disk);
    diskFolderError_ = top_.isOpen() ? openSubfolder(top_, name, disk_, !options_.dryRun) : ENOENT;
    // A dry run finds no folder where the run would make one, new and empty.
    if (options_.dryRun && diskFolderError_ == ENOENT) diskFolderError_ = 0;
  }
  if (diskFolderError_ == 0) return &disk_;
  reason =
      diskFolderError_ == host::kNotAFolder ? kNotAFolderReason : std::strerror(diskFolderError_);
  return nullptr;
}

int32_t Extraction::firstSuffix(int32_t disk, const WrittenName& wanted,
                                const NewFolderPath& inNewFolder) {
  return run_.namesOfThisRun.firstFreeSuffix(folderNumber(disk), wanted, inNewFolder.suffix);
}

Outcome Extraction::notWritten(int32_t disk, const WrittenName& wanted, int32_t from,
                               const char* reason) {
  Outcome outcome;
  outcome.status = FileStatus::NotWritten;
  outcome.reason = reason;
  outcome.suffix = from;
  outcome.name = from == 1 ? wanted : withSuffix(wanted, from);
  run_.namesOfThisRun.take(folderNumber(disk), wanted, from);
  return outcome;
}

Outcome Extraction::planFile(int32_t disk, const WrittenName& wanted, int32_t from) {
  const char* reason = nullptr;
  const host::Folder* folder = folderOf(disk, reason);
  if (folder == nullptr) return notWritten(disk, wanted, from, reason);
  // The names the run would have taken before this entry, as the run itself finds them.
  const Outcome outcome = policy_.plan(*folder, from, WrittenNames(wanted));
  run_.namesOfThisRun.take(folderNumber(disk), wanted, outcome.suffix);
  return outcome;
}

Outcome Extraction::writeFile(const host::Folder& folder, int32_t disk, const WrittenName& wanted,
                              int32_t from, const unsigned char* bytes, int32_t count) {
  // The names this run took in the folder are passed over without a look: many entries of one
  // name cost one look each, not one for every earlier one. The files under the names looked at
  // are still told apart by what they are.
  host::NewFile file;
  const Outcome outcome = policy_.claim(folder, folderNumber(disk), file, false, from,
                                        WrittenNames(wanted), bytes, count, true);
  if (outcome.status != FileStatus::NotWritten) {
    run_.namesOfThisRun.take(folderNumber(disk), wanted, outcome.suffix);
  }
  return outcome;
}

void Extraction::extractEntry(int32_t disk, const walk::WalkedEntry& entry) {
  if (outputFailed_ || readerGone_) return;
  const WrittenName name = writtenName(entry.hostName, options_.rawNames, kHostRules);
  const NewFolderPath inNewFolder =
      run_.pathsInNewFolder.next(disk, entry.index, name, walk::firstChunkRead(entry));
  if (!selected(disk, name, inNewFolder)) return;
  const walk::FileRun run = readFileRun(image_, entry, run_.buffers);
  const walk::ReadOutcome read = readOutcomeOf(run);
  Outcome outcome;
  outcome.name = name;
  if (read == walk::ReadOutcome::Unreadable) {
    outcome.status = FileStatus::Unreadable;
  } else if (options_.toStandardOutput) {
    writeToStandardOutput(name, run, disk);
    if (read == walk::ReadOutcome::Whole) return;
  } else if (options_.dryRun) {
    outcome = planFile(disk, name, firstSuffix(disk, name, inNewFolder));
  } else if (const host::Folder* folder = folderOf(disk, outcome.reason)) {
    outcome = writeFile(*folder, disk, name, firstSuffix(disk, name, inNewFolder),
                        run_.buffers.extractBuffer + walk::FileHeader::kSize, run.contents);
  } else {
    outcome = notWritten(disk, name, firstSuffix(disk, name, inNewFolder), outcome.reason);
  }
  report(disk, name, outcome, entry, run);
}

void Extraction::writeToStandardOutput(const WrittenName& name, const walk::FileRun& run,
                                       int32_t disk) {
  const auto count = static_cast<size_t>(run.contents);
  if (count > 0) outputUsed_ = true;
  // Each file reaches the reader before the next is read: one that stops early ends the run.
  const bool written = std::fwrite(run_.buffers.extractBuffer + walk::FileHeader::kSize, 1, count,
                                   stdout) == count &&
                       std::fflush(stdout) == 0;
  if (written) return;
  // The reader has gone: the files after this one have nowhere to go. One that stopped early,
  // as head does, wanted no more: nothing to say.
  outputFailed_ = true;
  if (host::outputReaderGone()) return;
  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  std::fprintf(stderr, "%s: standard output: %s (at %s", kProgram, std::strerror(errno), label);
  host::putText(name.text, stderr);
  std::fputs(")\n", stderr);
}

namespace {

// Says on standard error what d88 info warns of each disk of an image, and goes on.
void warnOfDisks(image::D88Image& image, const char* path) {
  Warnings warnings;
  DisksFound disksFound;
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    if (!image.selectDisk(index)) continue;
    // A disk the scan finds again was judged already.
    if (disksFound.found(index, image.currentDiskOffset()) < index) continue;
    warnings.clear();
    checkDisk(image, image.imageFileSize(), warnings);
    for (int32_t k = 0; k < warnings.count; ++k) {
      char text[Warning::kTextCapacity + 16];
      std::snprintf(text, sizeof text, "disk%02d: %s", index, warnings.items[k].text);
      complain(path, text);
    }
  }
}

}  // namespace

namespace {

// Extracts one image, as a run of it alone would; returns its status.
int extractImage(image::D88Image& image, ExtractRun& run, const ExtractOptions& options,
                 const RunImages& images, bool outputClosedAtStart) {
  host::GuardedFiles& guarded = run.guarded;
  guarded = host::GuardedFiles();
  guarded.output = host::regularFileOf(1);
  guarded.error = host::regularFileOf(2);
  images.guard(guarded);
  errno = 0;
  if (!image.open(options.image)) return openFailure(options.image, errno != 0 ? errno : EIO);
  guarded.image = image.imageIdentity();
  if (outputIsTheImage(options.image, guarded.image)) return kExitCannotStart;
  const ImageJudgement judgement = judgeImage(image, run.buffers, run.tree);
  if (!judgement.isImage) {
    char text[ImageJudgement::kTextCapacity + 32];
    std::snprintf(text, sizeof text, "not a D88 image: %s", judgement.whyNot);
    complain(options.image, text);
    return kExitCannotStart;
  }
  warnOfDisks(image, options.image);
  run.filesOfThisRun.clear();
  run.namesOfThisRun.clear();
  run.treeNames.clear();

  Extraction extraction(image, run, options);
  if (!extraction.openTop()) return kExitCannotStart;
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    if (!extraction.extractDisk(index)) break;
  }
  return extraction.finish(outputClosedAtStart);
}

}  // namespace

int runExtract(int argc, char* argv[], bool outputClosedAtStart) {
  // The options in static storage, with room for every pattern; the image and its folder change
  // from one image to the next.
  static ExtractOptions options;
  options = parseExtractOptions(argc, argv);
  if (options.help) {
    return showVerbHelp(kExtractVerb, outputClosedAtStart);
  }
  if (options.version) {
    return writeOut(kVersionText, nullptr, outputClosedAtStart);
  }
  if (options.error != nullptr) return usageError(kExtractVerb, options.error, options.option);
  // The run's own reader, and its storage.
  static image::D88Image image;
  static ExtractRun run;
  static RunImages images;
  if (!takePatterns(options, run)) return usageError(kExtractVerb, "too many patterns", nullptr);
  if (!images.learn(options.images, options.imageCount)) {
    return usageError(kExtractVerb, "too many images", nullptr);
  }
  if (options.toStandardOutput) host::useBinaryStandardOutput();

  // Standard output takes the contents, and no folder is made.
  return runEveryImage(options, options.toStandardOutput ? nullptr : &run.folders, [&] {
    return extractImage(image, run, options, images, outputClosedAtStart);
  });
}

const Verb kExtractVerb = {"extract",
                           "x",
                           "get the files out into a folder, one folder per disk",
                           "[OPTIONS] IMAGE... [PATTERN...]",
                           true,
                           kAbout,
                           &kExtractOptions,
                           23,
                           kNotes,
                           runExtract};

}  // namespace d88::extract
