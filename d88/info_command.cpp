/*
 * Surveys a D88 image disk by disk and writes what it finds to stdout as text or JSON, with
 * messages on stderr. runInfo surveys a disk, hands the result to the chosen report, does the same
 * for each track when sectors are asked for, and then has the disk's files reported. The image and
 * both surveys are shared static storage, overwritten as the loop goes on, so each result is
 * reported before the next survey. File statuses, read errors and write errors together decide the
 * exit status.
 */
#include "info_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disk_survey.h"
#include "info_options.h"
#include "info_report.h"
#include "locale_text.h"

namespace tool {

namespace {

// Exit statuses: every listed file would be extracted whole; the command line is wrong or the
// image cannot be opened; some file would not be, or the report could not be written.
constexpr int kExitSuccess = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitIncomplete = 2;

constexpr const char* kInfoName = "d88";
constexpr const char* kInfoUsage = "Usage: d88 info [OPTIONS] IMAGE\n";
constexpr const char* kInfoHelp =
    "Shows what the disks of a D88 image hold, and what is damaged, without extracting or\n"
    "writing anything: every disk's header, its directory as d88extract would walk it, and\n"
    "for every file whether d88extract would write it whole.\n"
    "\n"
    "  -s, --sectors    also list every present track: its records, its sector IDs in\n"
    "                   storage order and what is wrong with it against the file system\n"
    "  -j, --json       write one JSON document instead of text\n"
    "  -r, --raw-names  show names as their bytes, without decoding Shift_JIS and without\n"
    "                   showing control bytes as \\xNN\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "On a UTF-8 locale, names are decoded from Shift_JIS (code page 932); bytes that do not\n"
    "decode, and control bytes, are shown as \\xNN. Elsewhere names are shown as their bytes,\n"
    "control bytes as \\xNN. JSON names are always decoded, with U+FFFD for bytes that do not\n"
    "decode, and nameBytes holds the bytes in hex.\n"
    "\n"
    "Exit status: 0 when every listed file would be extracted whole; 2 when some file is\n"
    "short, unreadable or would not be written here; 1 when the command line is wrong or the\n"
    "image cannot be opened.\n";
constexpr const char* kVersion = "d88 1.0.0\n";
// The reason given when the image is a pipe, FIFO, socket or terminal.
constexpr const char* kNotPositionable =
    "cannot be read from a pipe, FIFO, socket or terminal; copy it to a file first";

// Writes "d88: reason: argument", or only "d88: reason" where no argument is to blame, then the
// usage. All of it goes to stderr, so that a script reading stdout gets no text mixed into its
// report.
int usageError(const InfoOptions& options) {
  if (options.option != nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", kInfoName, options.error, options.option);
  } else {
    std::fprintf(stderr, "%s: %s\n", kInfoName, options.error);
  }
  std::fprintf(stderr, "%sTry 'd88 info --help' for more information.\n", kInfoUsage);
  return kExitCannotStart;
}

// ESPIPE means that the file cannot seek; strerror's words for it would not tell the user what to
// do, so the fixed text replaces them.
int openFailure(const char* path, int error) {
  const char* reason = error == ESPIPE ? kNotPositionable : std::strerror(error);
  std::fprintf(stderr, "%s: %s: %s\n", kInfoName, path, reason);
  return kExitCannotStart;
}

// The option for raw names wins over the locale, which is asked only without it.
NameStyle nameStyle(const InfoOptions& options) {
  if (options.rawNames) return NameStyle::Unchanged;
  return localeIsUtf8() ? NameStyle::Decoded : NameStyle::AsBytes;
}

// The command's own reader, and fixed storage for one disk and one track at a time.
d88::D88Image image;
DiskSurvey diskSurvey;
TrackSurvey trackSurvey;

}  // namespace

int runInfo(int argc, char* argv[], bool outputClosedAtStart) {
  const InfoOptions options = parseInfoOptions(argc, argv);
  if (options.help) {
    std::fputs(kInfoUsage, stdout);
    std::fputs(kInfoHelp, stdout);
    return kExitSuccess;
  }
  if (options.version) {
    std::fputs(kVersion, stdout);
    return kExitSuccess;
  }
  if (options.error != nullptr) return usageError(options);
  // Cleared so that a value left by an earlier call is not shown as the reason; if open fails and
  // errno is still 0, EIO stands in.
  errno = 0;
  if (!image.open(options.image)) return openFailure(options.image, errno != 0 ? errno : EIO);

  JsonReport json(stdout, options.sectors);
  TextReport text(stdout, nameStyle(options));
  // The two reports have only their base in common, so one branch is cast to it; without the cast
  // the conditional has no common type.
  InfoReport& report = options.json ? static_cast<InfoReport&>(json) : text;
  bool everyFileWhole = true;
  report.beginImage(options.image, image.diskCount());
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    surveyDisk(image, index, diskSurvey);
    report.disk(diskSurvey);
    // Without sectors the condition fails at t = 0 and no track is surveyed. surveyTrack gets the
    // image but no disk number, so it has to follow surveyDisk for the same index.
    for (int32_t t = 0; options.sectors && t < d88::D88DiskHeader::kTrackCount; ++t) {
      if (surveyTrack(image, t, trackSurvey)) report.track(trackSurvey);
    }
    report.files(diskSurvey);
    // One file that is not Ok turns the exit status to 2 for the whole image; a disk without files
    // leaves it as it is.
    for (int32_t j = 0; j < diskSurvey.fileCount; ++j) {
      if (diskSurvey.files[j].status != FileStatus::Ok) everyFileWhole = false;
    }
  }
  report.endImage();

  // Asked after the last disk, so that it covers the reads of the whole loop; the report is
  // already written, and only the status changes.
  if (image.readErrorSeen()) {
    std::fprintf(stderr, "%s: %s: a read of the image failed\n", kInfoName, options.image);
    everyFileWhole = false;
  }
  // stdout is buffered, so a failed write may first show at fflush, while ferror still holds an
  // error from an earlier one.
  if (outputClosedAtStart || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: the report could not be written\n", kInfoName);
    return kExitIncomplete;
  }
  return everyFileWhole ? kExitSuccess : kExitIncomplete;
}

}  // namespace tool
