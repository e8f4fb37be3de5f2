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
#include "guarded_files.h"
#include "image_folder.h"
#include "image_judgement.h"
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
    "times; any other as the file system d88extract reads.\n";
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
    "folder cannot be made or standard output is the image.\n";

// Converts the pattern operands; false when they do not fit or do not convert.
bool takePatterns(const ExtractOptions& options, ExtractRun& run) {
  if (options.patternCount > kMostPatterns) return false;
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

// Whether text names an existing file whose name ends in .d88 or .88d, in any letter case.
bool looksLikeAnImage(const char* text) {
  const size_t length = std::strlen(text);
  if (length < 4 || host::regularFileSize(text) < 0) return false;
  const char* ending = text + length - 4;
  char lower[5] = {};
  for (int32_t i = 0; i < 4; ++i) {
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(ending[i])));
  }
  return std::strcmp(lower, ".d88") == 0 || std::strcmp(lower, ".88d") == 0;
}

}  // namespace

// Why a file that existed before the run may not be replaced, even when asked; none when it may.
const char* refusalToReplace(const host::GuardedFiles& guarded, const host::NameInFolder& seen) {
  if (!seen.plainFile) return "not a plain file";
  switch (guarded.refusalFor(seen.identity)) {
    case host::WriteOutcome::TheImage:
      return "the image being read";
    case host::WriteOutcome::StandardStream:
      return "the file of standard output or standard error";
    default:
      return nullptr;
  }
}

namespace {


// Writes bytes under a new name in folder (folderNumber among the run's names): the wanted name
// with suffix `from` (1: none), or the first of its later suffixed names that no earlier entry
// of this run took. Never replaces a file of this run, nor one from before it unless asked to.
Outcome writeFile(ExtractRun& run, const host::Folder& folder, int32_t folderNumber,
                  const WrittenName& wanted, int32_t from, const unsigned char* bytes,
                  int32_t count, const ExtractOptions& options) {
  FilesOfThisRun& filesOfThisRun = run.filesOfThisRun;
  Outcome outcome;
  host::NewFile file;
  bool created = false;
  int32_t racesLeft = kLookAgainAfterRaces;
  const auto fail = [&](int error) {
    if (created) host::discardNewFile(folder, file);
    outcome.status = FileStatus::NotWritten;
    outcome.reason =
        error == host::kNoTemporaryName ? kNoTemporaryNameReason : std::strerror(error);
    return outcome;
  };
  // The names this run took in the folder are passed over without a look: many entries of one
  // name cost one look each, not one for every earlier one. The files under the names looked at
  // are still told apart by what they are.
  for (int32_t n = run.namesOfThisRun.firstFreeSuffix(folderNumber, wanted, from);
       n <= FilesOfThisRun::kCapacity + 1;) {
    outcome.suffix = n;
    outcome.name = n == 1 ? wanted : withSuffix(wanted, n);
    outcome.replaced = false;
    const host::NameInFolder seen = lookAt(folder, outcome.name.text);
    // A name that reaches a file of another name by its alias is that file's: taken.
    if (seen.exists && (seen.reachesAnotherName ||
                        filesOfThisRun.holds(seen.identity, folderNumber, outcome.name.text))) {
      ++n;
      continue;
    }
    if (seen.exists) {
      outcome = meetExisting(run.guarded, seen, options, outcome);
      if (outcome.status == FileStatus::Kept) {
        // Kept: a later entry of the same name moves on, as it would after a file of this run.
        filesOfThisRun.addKept(seen.identity, folderNumber, outcome.name.text);
        run.namesOfThisRun.take(folderNumber, wanted, n);
        if (created) host::discardNewFile(folder, file);
        return outcome;
      }
    }
    if (!created) {
      const int error = host::createNewFile(folder, file);
      if (error != 0) return fail(error);
      created = true;
      const int written = host::writeNewFile(file, bytes, count);
      if (written != 0) return fail(written);
    }
    const int claimed = host::claimNewFile(folder, file, outcome.name.text, seen.exists);
    if (claimed == 0) {
      filesOfThisRun.addMade(file.identity);
      run.namesOfThisRun.take(folderNumber, wanted, n);
      return outcome;
    }
    // Something took the name since it was looked at: it is looked at again.
    if (claimed != EEXIST || racesLeft-- == 0) return fail(claimed);
  }
  return fail(EEXIST);
}


}  // namespace

bool Extraction::openTop() {
  perDiskFolders_ = foldersPerDisk(image_.diskCount(), options_.flat);
  run_.pathsInNewFolder.start(image_.diskCount(), options_.flat);
  if (options_.toStandardOutput) return true;
  return openRunFolder(options_.image, options_.directory, options_.dryRun, defaultPath_,
                       topPath_, top_);
}

std::FILE* Extraction::problem() const { return startComplaint(options_.image); }

void Extraction::listed() {
  outputUsed_ = true;
  // Each line of a dry run reaches its reader at once, which tells whether the reader is there.
  if (options_.dryRun) std::fflush(stdout);
  if (!std::ferror(stdout)) return;
  if (listingError_ == 0) listingError_ = errno != 0 ? errno : EIO;
  if (options_.dryRun && host::outputReaderGone()) readerGone_ = true;
}

void Extraction::diskLine(int32_t disk, int32_t lastDisk, const char* text) {
  if (!listing()) return;
  std::printf("disk%02d", disk);
  if (lastDisk != disk) std::printf(" to disk%02d", lastDisk);
  std::printf(": %s\n", text);
  listed();
}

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
    std::fprintf(problem(),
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
  Outcome outcome;
  for (int32_t n = from;; ++n) {
    outcome.suffix = n;
    outcome.name = n == 1 ? wanted : withSuffix(wanted, n);
    if (!folder->isOpen()) break;
    const host::NameInFolder seen = lookAt(*folder, outcome.name.text);
    // A name that reaches a file of another name by its alias is taken, as the run finds it.
    if (seen.exists && seen.reachesAnotherName && n <= FilesOfThisRun::kCapacity) continue;
    if (seen.exists) outcome = meetExisting(run_.guarded, seen, options_, outcome);
    break;
  }
  run_.namesOfThisRun.take(folderNumber(disk), wanted, outcome.suffix);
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
    outcome = writeFile(run_, *folder, folderNumber(disk), name,
                        firstSuffix(disk, name, inNewFolder),
                        run_.buffers.extractBuffer + walk::FileHeader::kSize, run.contents,
                        options_);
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

FileStatus Extraction::tally(const Outcome& outcome, bool cutShort, int64_t bytesWritten,
                             bool& aProblem) {
  const bool written = outcome.status == FileStatus::Ok;
  // A file cut short is written too, with the bytes read.
  const FileStatus status = written && cutShort ? FileStatus::Short : outcome.status;
  if (written) {
    ++files_;
    bytes_ += bytesWritten;
  }
  // A file -n skips is no problem; every other file not written whole is one.
  aProblem = status != FileStatus::Ok && !outcome.skipped;
  if (outcome.skipped) ++skipped_;
  if (aProblem) ++notWhole_;
  // Kept because it existed before the run, where nothing was asked: the summary says how to ask.
  if (aProblem && status == FileStatus::Kept && outcome.reason == nullptr) ++keptUnasked_;
  return status;
}

const char* Extraction::lineWords(FileStatus status, const Outcome& outcome, int64_t bytesRead,
                                  int64_t size, char (&text)[kStatusTextCapacity]) {
  if (status == FileStatus::Ok) {
    std::snprintf(text, sizeof text, "%" PRId64 " byte%s%s", bytesRead, bytesRead == 1 ? "" : "s",
                  outcome.replaced ? ", replaced" : "");
    return text;
  }
  if (outcome.skipped) return "exists, skipped";
  return statusText(status, bytesRead, size, outcome.reason, text);
}

void Extraction::putRenamed(std::FILE* out, FileStatus status, const Outcome& outcome,
                            const char* wanted) {
  const bool written = status == FileStatus::Ok || status == FileStatus::Short;
  if (!written || outcome.suffix <= 1) return;
  std::fputs(", renamed, ", out);
  host::putText(wanted, out);
  std::fputs(" taken", out);
}

void Extraction::report(int32_t disk, const WrittenName& wanted, const Outcome& outcome,
                        const walk::WalkedEntry& entry, const walk::FileRun& run) {
  bool aProblem = false;
  const FileStatus status =
      tally(outcome, walk::readOutcomeOf(run) == walk::ReadOutcome::Short, run.contents, aProblem);
  if (!aProblem && !listing()) return;

  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  char text[kStatusTextCapacity];
  std::FILE* out = aProblem ? problem() : stdout;
  std::fputs(label, out);
  host::putText(outcome.name.text, out);
  std::fprintf(out, aProblem ? ": %s" : "  %s",
               lineWords(status, outcome, run.contents, entry.header.fileSize, text));
  putRenamed(out, status, outcome, wanted.text);
  std::fputc('\n', out);
  if (out == stdout) listed();
}

int Extraction::finish(bool outputClosedAtStart) {
  // A reader of a dry run's listing that stopped early, as head does, wanted no more.
  if (readerGone_) {
    host::closeFolder(disk_);
    host::closeFolder(top_);
    return kExitIncomplete;
  }
  bool incomplete = notWhole_ > 0 || outputFailed_;
  for (int32_t k = 0; k < options_.patternCount; ++k) {
    if (matched_.test(static_cast<size_t>(k))) continue;
    std::fputs("no entry matches ", problem());
    putShown(options_.patterns[k], stderr);
    // A second image given as an operand is taken as a pattern.
    if (looksLikeAnImage(options_.patterns[k])) {
      std::fputs(" (an image? d88 extract takes one image a run)", stderr);
    }
    std::fputc('\n', stderr);
    incomplete = true;
  }
  for (int32_t disk = image_.diskCount(); disk < kMostDisks; ++disk) {
    if (!options_.disks.test(static_cast<size_t>(disk))) continue;
    std::fprintf(problem(), "no disk %d: the image holds %d\n", disk, image_.diskCount());
    incomplete = true;
  }
  if (image_.readErrorSeen()) {
    std::fputs("a read of the image failed\n", problem());
    incomplete = true;
  }
  if (listing()) {
    std::printf("%d file%s, %" PRId64 " byte%s %sinto ", files_, files_ == 1 ? "" : "s", bytes_,
                bytes_ == 1 ? "" : "s", options_.dryRun ? "would go " : "");
    putShown(topPath_, stdout);
    if (skipped_ > 0) std::printf(", %d skipped", skipped_);
    if (notWhole_ > 0) std::printf("; %d not written whole", notWhole_);
    std::putchar('\n');
    listed();
  }
  if (keptUnasked_ > 0) {
    std::fprintf(problem(), "%d existing file%s kept: -o replaces them, -n skips them quietly\n",
                 keptUnasked_, keptUnasked_ == 1 ? "" : "s");
  }
  host::closeFolder(disk_);
  host::closeFolder(top_);
  // A reader of the contents that stopped early was named already. Where nothing went to
  // standard output, as with -q and every file whole, nothing was lost, however it stands.
  if (outputFailed_) {
    std::fflush(stdout);
    return kExitIncomplete;
  }
  if (!outputUsed_) return incomplete ? kExitIncomplete : kExitSuccess;
  if (listingError_ == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    listingError_ = errno != 0 ? errno : EIO;
  }
  if (listingError_ == 0 && outputClosedAtStart) listingError_ = EBADF;
  if (listingError_ != 0) {
    // The files were written all the same: one line says what became of the listing alone.
    std::fprintf(problem(), "the listing could not be written: %s\n",
                 outputClosedAtStart ? "standard output closed" : std::strerror(listingError_));
    incomplete = true;
  }
  return incomplete ? kExitIncomplete : kExitSuccess;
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

int runExtract(int argc, char* argv[], bool outputClosedAtStart) {
  const ExtractOptions options = parseExtractOptions(argc, argv);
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
  if (!takePatterns(options, run)) return usageError(kExtractVerb, "too many patterns", nullptr);

  host::GuardedFiles& guarded = run.guarded;
  guarded = host::GuardedFiles();
  guarded.output = host::regularFileOf(1);
  guarded.error = host::regularFileOf(2);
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
  if (options.toStandardOutput) host::useBinaryStandardOutput();

  Extraction extraction(image, run, options);
  if (!extraction.openTop()) return kExitCannotStart;
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    if (!extraction.extractDisk(index)) break;
  }
  return extraction.finish(outputClosedAtStart);
}

const Verb kExtractVerb = {"extract",
                           "x",
                           "get the files out into a folder, one folder per disk",
                           "[OPTIONS] IMAGE [PATTERN...]",
                           true,
                           kAbout,
                           &kExtractOptions,
                           23,
                           kNotes,
                           runExtract};

}  // namespace d88::extract
