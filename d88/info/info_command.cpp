#include "info_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disk_survey.h"
#include "extraction_here.h"
#include "file_size.h"
#include "image_warnings.h"
#include "info_options.h"
#include "info_report.h"
#include "locale_text.h"
#include "process_setup.h"
#include "track_surveys.h"
#include "verb_messages.h"

namespace d88::info {

namespace {

constexpr const char* kInfoUsage = "Usage: d88 info [OPTIONS] IMAGE\n";
constexpr const char* kInfoHelp =
    "Shows what the disks of a D88 image hold, and what is damaged, without\n"
    "extracting or writing anything: every disk's header, its directory as\n"
    "d88extract walks it, and for every file what d88extract does with it.\n"
    "\n"
    "  -C, --directory=DIR\n"
    "                   look at DIR as the folder d88extract would write into\n"
    "                   (the current directory by default; nothing is written)\n"
    "  -s, --sectors    also list every present track: its records, its sector\n"
    "                   IDs in storage order and what is wrong with it against\n"
    "                   the file system\n"
    "  -j, --json       write one JSON document instead of text\n"
    "  -r, --raw-names  show names as their bytes, without decoding Shift_JIS\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "The status of a file says what d88extract does with it: ok, written whole;\n"
    "short: N of M bytes, the N bytes read are written; unreadable, nothing is\n"
    "written because nothing of the file could be read; not written, with\n"
    "d88extract's reason: its name, or what stands under it in the folder. A file\n"
    "that a later entry of the same name replaces says so.\n"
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
    "Exit status: 0 when d88extract writes every listed file whole and nothing\n"
    "is warned of; 2 when some file is short, unreadable, not written or\n"
    "replaced, a warning was given, or the report could not be written; 1 when\n"
    "the command line is wrong or the image or folder cannot be opened.\n";

// The JSON document of an image or folder that cannot be opened, with a code for scripts.
void writeOpenError(const char* path, int error) {
  const char* code = "cannot-open";
  if (error == ENOENT) code = "not-found";
  if (error == EACCES) code = "permission-denied";
  if (error == EISDIR) code = "is-a-directory";
  if (error == ESPIPE || error == ENXIO) code = "not-positionable";
  char text[512];
  std::snprintf(text, sizeof text, "%s: %s", path, std::strerror(error));
  writeJsonError(stdout, code, text);
}

NameStyle nameStyle(const InfoOptions& options) {
  if (options.rawNames) return NameStyle::AsBytes;
  return host::localeIsUtf8() ? NameStyle::Decoded : NameStyle::AsBytes;
}

// The fixed storage one run of the verb works with beside its reader: the walk's buffers, one
// disk, the surveys of its tracks, the image's warnings and the folder judged. Several
// megabytes, in static storage, where its zeros cost nothing: apart from the reader, whose
// construction is a run's own work.
struct InfoRun {
  walk::WalkBuffers buffers;
  DiskSurvey diskSurvey;
  TrackSurveys trackSurveys;
  Warnings imageWarnings;
  ExtractionHere here;
};

}  // namespace

int runInfo(int argc, char* argv[], bool outputClosedAtStart) {
  // The run's own reader, and its storage.
  static image::D88Image image;
  static InfoRun run;
  DiskSurvey& diskSurvey = run.diskSurvey;
  TrackSurveys& trackSurveys = run.trackSurveys;
  ExtractionHere& here = run.here;
  const InfoOptions options = parseInfoOptions(argc, argv);
  if (options.help) {
    return writeOut(kInfoUsage, kInfoHelp, outputClosedAtStart);
  }
  if (options.version) {
    return writeOut(kVersionText, nullptr, outputClosedAtStart);
  }
  if (options.error != nullptr) {
    return usageError("info", kInfoUsage, options.error, options.option);
  }
  errno = 0;
  // Every record of every track is surveyed only with -s, which reads the reader's listing
  // indexes: kept only then, beside a pool of half the records, which still holds more than
  // the longest listing, so that the surveys' own storage finds room.
  image::ReaderLimits limits;
  limits.listingIndexes = options.sectors;
  if (options.sectors) limits.records = image::RecordChains::kCapacity / 2;
  image.limit(limits);
  if (!image.open(options.image)) {
    const int error = errno != 0 ? errno : EIO;
    if (options.json) writeOpenError(options.image, error);
    return openFailure(options.image, error);
  }

  if (outputIsTheImage(options.image, image.imageIdentity())) return kExitCannotStart;
  const int folderError = here.open(options.directory, image.imageIdentity());
  if (folderError != 0) {
    if (options.json) writeOpenError(options.directory, folderError);
    return openFailure(options.directory, folderError);
  }
  here.learnNames(image, run.buffers);
  trackSurveys.clear();
  JsonReport json(stdout);
  TextReport text(stdout, nameStyle(options));
  InfoReport& report = options.json ? static_cast<InfoReport&>(json) : text;
  bool everyFileWhole = true;
  const int64_t fileSize = host::regularFileSize(options.image);
  bool anyPlausible = false;
  int32_t diskWarnings = 0;
  int64_t lastDiskEnd = 0;
  report.beginImage(options.image, image.diskCount());
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    // Where the reader of the report has gone, the rest of it would go nowhere.
    if (std::ferror(stdout) && host::outputReaderGone()) break;
    if (options.sectors && index % TrackSurveys::kDisksAtOnce == 0) {
      trackSurveys.prepare(image, index);
    }
    surveyDisk(image, run.buffers, index, diskSurvey);
    here.judge(diskSurvey);
    diskSurvey.absent.count = 0;
    if (options.sectors) surveyAbsentTracks(image, diskSurvey.absent);
    diskSurvey.warnings.clear();
    if (checkDisk(image, fileSize, diskSurvey.warnings)) anyPlausible = true;
    diskWarnings += diskSurvey.warnings.total();
    lastDiskEnd = static_cast<int64_t>(diskSurvey.offset) + diskSurvey.size;
    report.disk(diskSurvey);
    for (int32_t t = 0; options.sectors && t < image::D88DiskHeader::kTrackCount; ++t) {
      if (const TrackSurvey* track = trackSurveys.survey(index, t)) report.track(*track);
    }
    report.files(diskSurvey);
    for (int32_t j = 0; j < diskSurvey.fileCount; ++j) {
      const FileSurvey& file = diskSurvey.files[j];
      if (file.status != FileStatus::Ok || file.replacedByDisk >= 0) everyFileWhole = false;
    }
  }
  Warnings& imageWarnings = run.imageWarnings;
  imageWarnings.clear();
  checkImage(image.diskCount(), lastDiskEnd, fileSize, anyPlausible, imageWarnings);
  Verdict verdict = diskWarnings + imageWarnings.total() > 0 ? Verdict::Damaged : Verdict::Sound;
  if (!anyPlausible) verdict = Verdict::NotD88;
  report.endImage(imageWarnings, verdict);
  here.close();

  if (image.readErrorSeen()) {
    complain(options.image, "a read of the image failed");
    everyFileWhole = false;
  }
  if (outputClosedAtStart || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // A reader that stopped early, as head does, wanted no more: nothing to say.
    if (outputClosedAtStart || !host::outputReaderGone()) {
      std::fprintf(stderr, "%s: the report could not be written\n", kProgram);
    }
    return kExitIncomplete;
  }
  return everyFileWhole && verdict == Verdict::Sound ? kExitSuccess : kExitIncomplete;
}

}  // namespace d88::info
