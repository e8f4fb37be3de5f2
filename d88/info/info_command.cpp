#include "info_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line_text.h"
#include "disk_survey.h"
#include "disks_found.h"
#include "extraction_here.h"
#include "file_size.h"
#include "image_judgement.h"
#include "image_runs.h"
#include "image_warnings.h"
#include "info_options.h"
#include "info_report.h"
#include "locale_text.h"
#include "process_setup.h"
#include "track_surveys.h"
#include "tree_survey.h"
#include "verb_help.h"
#include "verb_messages.h"
#include "written_name.h"

namespace d88::info {

namespace {

constexpr const char* kAbout =
    "Shows what the disks of a D88 image hold, and what is damaged, without\n"
    "extracting or writing anything: every disk's header, its directory, and for\n"
    "every file whether it reads whole and the path d88 extract writes it under\n"
    "in a new folder. A disk of MS-DOS FAT12 is read as such: every file and\n"
    "folder with its size, time and attributes. The report is the same in every\n"
    "folder.\n"
    "\n"
    "Of several images, each has its report, a blank line after the one before;\n"
    "with -j, each its JSON document on one line.\n";
constexpr const char* kNotes =
    "The status of a file: ok, it reads whole; short: N of M bytes, a run stops\n"
    "after N bytes, which are written; unreadable, nothing of it can be read.\n"
    "A file whose name an earlier file of the image has says so; in a folder of\n"
    "its own it gets _2. With --as-d88extract, a file d88extract would not write\n"
    "is not written, with the reason, and one a later entry replaces says so.\n"
    "\n"
    "On a UTF-8 locale, names are decoded from Shift_JIS (code page 932).\n"
    "Control bytes, and bytes that do not decode, are shown as \\xNN; with -r\n"
    "and on other locales names are shown as their bytes, control bytes as\n"
    "\\xNN. JSON names are always decoded, with U+FFFD for bytes that do not\n"
    "decode, and nameBytes holds the bytes in hex.\n"
    "\n"
    "Where the image is not what it claims (a disk's size beyond the file, bytes\n"
    "no disk holds, or no D88 image at all), warnings say so, and a last line.\n"
    "\n"
    "Exit status: 0 when every file reads whole and nothing is warned of; 2 when\n"
    "some file is short or unreadable, a warning was given, or the report could\n"
    "not be written (with --as-d88extract, also when a file would not be written\n"
    "or would be replaced); 1 when the command line is wrong or the image or\n"
    "folder cannot be opened. Of several images: 1 when none could be opened,\n"
    "else 2 when any could not or has a problem, else 0.\n";

// The JSON document of an image or folder that cannot be opened, with a code for scripts.
void writeOpenError(const char* path, int error, int version) {
  const char* code = "cannot-open";
  if (error == ENOENT) code = "not-found";
  if (error == EACCES) code = "permission-denied";
  if (error == EISDIR) code = "is-a-directory";
  if (error == ESPIPE || error == ENXIO) code = "not-positionable";
  char text[512];
  char utf8[256];
  const char* shown = host::commandLineTextAsUtf8(path, utf8, sizeof utf8) ? utf8 : path;
  std::snprintf(text, sizeof text, "%s: %s", shown, std::strerror(error));
  writeJsonError(stdout, code, text, version);
}

int jsonVersion(const InfoOptions& options) {
  return options.asD88extract ? kJsonVersionAsD88extract : kJsonVersion;
}

NameStyle nameStyle(const InfoOptions& options) {
  if (options.rawNames) return NameStyle::AsBytes;
  return host::localeIsUtf8() ? NameStyle::Decoded : NameStyle::AsBytes;
}

// The fixed storage one run of the verb works with beside its reader: the walk's buffers, the
// surveys of its tracks and the paths into a new folder. Several megabytes, in static storage,
// where its zeros cost nothing: apart from the reader, whose construction is a run's own work.
struct InfoRun {
  walk::WalkBuffers buffers;
  TreeSurveyBuffers tree;
  TrackSurveys trackSurveys;
  NewFolderPaths paths;
};

// What the run judges that starts with values other than 0: one disk's survey, the image's
// warnings and the folder judged, kept apart from the megabytes of zeros above, which an object
// with one such value would carry into the program file.
struct InfoJudgements {
  DiskSurvey diskSurvey;
  Warnings imageWarnings;
  ExtractionHere here;
};

// Gives every file of the surveyed disk the path d88 extract writes it under in a new folder,
// and the first file of the image of the same name. A disk the scan finds again is not written
// again, and its files get no path.
void placeFiles(InfoRun& run, const InfoOptions& options, DiskSurvey& survey) {
  if (!run.paths.startDisk(survey.index, survey.offset)) return;
  for (int32_t j = 0; j < survey.fileCount; ++j) {
    FileSurvey& file = survey.files[j];
    const NewFolderPath path =
        run.paths.next(survey.index, j, writtenName(file.hostName, options.rawNames, kHostRules),
                       file.status != FileStatus::Unreadable);
    std::memcpy(file.path, path.listed, sizeof file.path);
    file.pathColumns = path.listedColumns;
    file.sameNameDisk = path.sameNameDisk;
    file.sameNameFile = path.sameNameEntry;
  }
}

// What the report of the disks found of an image.
struct ImageTotals {
  int32_t disksReported = 0;
  int32_t diskWarnings = 0;
  int64_t lastDiskEnd = 0;
  bool everyFileWhole = true;   // and none is replaced, with --as-d88extract
  bool anyFileNotWhole = false;  // short or unreadable
};

// Surveys and reports every disk of an image, up to one the scan finds again (which d88
// extract does not write again, and the report says once; d88extract meets every one).
ImageTotals reportDisks(image::D88Image& image, InfoRun& run, InfoJudgements& judgements,
                        const InfoOptions& options, InfoReport& report) {
  DiskSurvey& diskSurvey = judgements.diskSurvey;
  TrackSurveys& trackSurveys = run.trackSurveys;
  ExtractionHere& here = judgements.here;
  DisksFound disksFound;
  ImageTotals totals;
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    // Where the reader of the report has gone, the rest of it would go nowhere.
    if (std::ferror(stdout) && host::outputReaderGone()) break;
    image.selectDisk(index);
    const int32_t original = disksFound.found(index, image.currentDiskOffset());
    if (original < index && !options.asD88extract) {
      report.foundAgain(index, image.diskCount() - 1, original, index - 1);
      break;
    }
    if (options.sectors && index % TrackSurveys::kDisksAtOnce == 0) {
      trackSurveys.prepare(image, index);
    }
    // d88extract reads its own file system alone.
    file_systems::FileSystemChoice choice = options.fileSystem;
    if (options.asD88extract) choice = {true, file_systems::FileSystem::HalfTrack};
    surveyDisk(image, run.buffers, index, choice, diskSurvey);
    const bool tree = diskSurvey.fileSystem.fileSystem == file_systems::FileSystem::Fat12;
    if (tree) {
      // Its entries are surveyed as the report goes.
    } else if (options.asD88extract) {
      here.judge(diskSurvey);
    } else {
      placeFiles(run, options, diskSurvey);
    }
    diskSurvey.absent.count = 0;
    if (options.sectors) surveyAbsentTracks(image, diskSurvey.absent);
    diskSurvey.warnings.clear();
    checkDisk(image, image.imageFileSize(), diskSurvey.warnings);
    totals.diskWarnings += diskSurvey.warnings.total();
    totals.lastDiskEnd = static_cast<int64_t>(diskSurvey.offset) + diskSurvey.size;
    ++totals.disksReported;
    report.disk(diskSurvey);
    for (int32_t t = 0; options.sectors && t < image::D88DiskHeader::kTrackCount; ++t) {
      if (const TrackSurvey* track = trackSurveys.survey(index, t)) report.track(*track);
    }
    if (tree) {
      const bool perDisk = foldersPerDisk(image.diskCount(), options.flat);
      char label[kDiskFolderLabelCapacity];
      diskFolderLabel(index, perDisk, label);
      const TreeTotals treeTotals = surveyTree(image, diskSurvey, run.buffers, run.tree,
                                               perDisk ? index : 0,
                                               label, options.rawNames, report);
      totals.diskWarnings += treeTotals.warnings;
      if (treeTotals.anyFileNotWhole) totals.anyFileNotWhole = true;
      if (treeTotals.anyFileNotWhole || treeTotals.warnings > 0) totals.everyFileWhole = false;
      continue;
    }
    report.files(diskSurvey);
    for (int32_t j = 0; j < diskSurvey.fileCount; ++j) {
      const FileSurvey& file = diskSurvey.files[j];
      if (file.status != FileStatus::Ok || file.replacedByDisk >= 0) totals.everyFileWhole = false;
      if (file.status == FileStatus::Short || file.status == FileStatus::Unreadable) {
        totals.anyFileNotWhole = true;
      }
    }
  }
  return totals;
}

// Reports one image, as a run of it alone would; returns its status.
// Of several images, each report is a JSON document on one line, or a text after a blank line
// where another came before it.
int reportImage(image::D88Image& image, InfoRun& run, InfoJudgements& judgements,
                const InfoOptions& options, bool oneLine, int32_t& reportsBegun,
                bool outputClosedAtStart) {
  TrackSurveys& trackSurveys = run.trackSurveys;
  ExtractionHere& here = judgements.here;
  errno = 0;
  // Every record of every track is surveyed only with -s.
  image.keepListingSurveys(options.sectors);
  if (!image.open(options.image)) {
    const int error = errno != 0 ? errno : EIO;
    if (options.json) writeOpenError(options.image, error, jsonVersion(options));
    return openFailure(options.image, error);
  }

  if (outputIsTheImage(options.image, image.imageIdentity())) return kExitCannotStart;
  if (options.asD88extract) {
    const int folderError = here.open(options.directory, image.imageIdentity());
    if (folderError != 0) {
      if (options.json) writeOpenError(options.directory, folderError, jsonVersion(options));
      return openFailure(options.directory, folderError);
    }
    here.learnNames(image, run.buffers);
  }
  run.paths.start(image.diskCount(), options.flat);
  run.tree.names.clear();
  trackSurveys.clear();
  const ReportFor reportFor =
      options.asD88extract ? ReportFor::D88extractHere : ReportFor::D88Extract;
  JsonReport json(stdout, reportFor, oneLine);
  TextReport text(stdout, nameStyle(options), reportFor);
  InfoReport& report = options.json ? static_cast<InfoReport&>(json) : text;
  const ImageJudgement judgement = judgeImage(image, run.buffers, run.tree.tree);
  Warnings& imageWarnings = judgements.imageWarnings;
  imageWarnings.clear();
  if (reportsBegun++ > 0 && !options.json) std::putchar('\n');
  report.beginImage(options.image, image.diskCount(),
                    judgement.isImage ? nullptr : judgement.whyNot);
  // Of a file that is no image no disk is described, but where the report judges for
  // d88extract, which walks every disk whatever its header claims.
  const ImageTotals totals = judgement.isImage || options.asD88extract
                                 ? reportDisks(image, run, judgements, options, report)
                                 : ImageTotals();
  Verdict verdict = Verdict::NotD88;
  if (judgement.isImage) {
    checkImage(totals.disksReported, totals.lastDiskEnd, image.imageFileSize(), imageWarnings);
    verdict = totals.diskWarnings + imageWarnings.total() > 0 ? Verdict::Damaged : Verdict::Sound;
    // Every file d88 extract cannot write whole is damage, warned of or not.
    if (verdict == Verdict::Sound && totals.anyFileNotWhole && !options.asD88extract) {
      verdict = Verdict::DamagedFiles;
    }
  } else {
    char line[Warning::kTextCapacity];
    std::snprintf(line, sizeof line, "not a D88 image: %s", judgement.whyNot);
    imageWarnings.addText(kNotD88Code, line);
  }
  const bool everyFileWhole = totals.everyFileWhole;
  report.endImage(imageWarnings, verdict);
  if (options.asD88extract) here.close();

  bool complete = everyFileWhole;
  if (image.readErrorSeen()) {
    complain(options.image, "a read of the image failed");
    complete = false;
  }
  errno = 0;
  if (outputClosedAtStart || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // A reader that stopped early, as head does, wanted no more: nothing to say.
    if (outputClosedAtStart || !host::outputReaderGone()) {
      char line[160];
      std::snprintf(line, sizeof line, "the report could not be written: %s",
                    outputClosedAtStart ? "standard output closed"
                                        : std::strerror(errno != 0 ? errno : EIO));
      complain(options.image, line);
    }
    return kExitIncomplete;
  }
  return complete && verdict == Verdict::Sound ? kExitSuccess : kExitIncomplete;
}

}  // namespace

int runInfo(int argc, char* argv[], bool outputClosedAtStart) {
  // The run's own reader, and its storage.
  static image::D88Image image;
  static InfoRun run;
  static InfoJudgements judgements;
  InfoOptions options = parseInfoOptions(argc, argv);
  if (options.help) {
    return showVerbHelp(kInfoVerb, outputClosedAtStart);
  }
  if (options.version) {
    return writeOut(kVersionText, nullptr, outputClosedAtStart);
  }
  if (options.error != nullptr) {
    return usageError(kInfoVerb, options.error, options.option);
  }
  const bool several = options.imageCount > 1;
  int32_t reportsBegun = 0;
  return runEveryImage(options, nullptr, [&] {
    return reportImage(image, run, judgements, options, several, reportsBegun,
                       outputClosedAtStart);
  });
}

const Verb kInfoVerb = {
    "info",
    nullptr,
    "show what the disks of an image hold, and what is damaged, without writing anything",
    "[OPTIONS] IMAGE...",
    false,
    kAbout,
    &kInfoOptions,
    19,
    kNotes,
    runInfo};

}  // namespace d88::info
