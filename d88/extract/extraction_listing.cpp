// The listing of d88 extract's run: a line for each entry and disk on standard output (or, for a
// problem, on standard error under the image's name), the totals each line counts in, and the
// run's last words and status.
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "console_text.h"
#include "extraction.h"
#include "image_runs.h"
#include "process_setup.h"
#include "verb_messages.h"

namespace d88::extract {

namespace {

// Whether text ends in .d88 or .88d, in any letter case, and names no file: a missing image.
bool looksLikeAMissingImage(const char* text) {
  const size_t length = std::strlen(text);
  if (length < 4 || namesAnImage(text)) return false;
  const char* ending = text + length - 4;
  char lower[5] = {};
  for (int32_t i = 0; i < 4; ++i) {
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(ending[i])));
  }
  return std::strcmp(lower, ".d88") == 0 || std::strcmp(lower, ".88d") == 0;
}

}  // namespace

void Extraction::noteLineListed() {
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
  noteLineListed();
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
  std::FILE* out = aProblem ? startProblem() : stdout;
  std::fputs(label, out);
  host::putText(outcome.name.text, out);
  std::fprintf(out, aProblem ? ": %s" : "  %s",
               lineWords(status, outcome, run.contents, entry.header.fileSize, text));
  putRenamed(out, status, outcome, wanted.text);
  std::fputc('\n', out);
  if (out == stdout) noteLineListed();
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
    std::fputs("no entry matches ", startProblem());
    putShown(options_.patterns[k], stderr);
    // An image's name that names no file is taken as a pattern.
    if (looksLikeAMissingImage(options_.patterns[k])) {
      std::fputs(" (an image? no such file: taken as a pattern)", stderr);
    }
    std::fputc('\n', stderr);
    incomplete = true;
  }
  for (int32_t disk = image_.diskCount(); disk < kMostDisks; ++disk) {
    if (!options_.disks.test(static_cast<size_t>(disk))) continue;
    std::fprintf(startProblem(), "no disk %d: the image holds %d\n", disk, image_.diskCount());
    incomplete = true;
  }
  if (image_.readErrorSeen()) {
    std::fputs("a read of the image failed\n", startProblem());
    incomplete = true;
  }
  if (listing()) {
    std::printf("%d file%s, %" PRId64 " byte%s %sinto ", files_, files_ == 1 ? "" : "s", bytes_,
                bytes_ == 1 ? "" : "s", options_.dryRun ? "would go " : "");
    putShown(topPath_, stdout);
    if (skipped_ > 0) std::printf(", %d skipped", skipped_);
    if (notWhole_ > 0) std::printf("; %d not written whole", notWhole_);
    std::putchar('\n');
    noteLineListed();
  }
  if (keptUnasked_ > 0) {
    std::fprintf(startProblem(),
                 "%d existing file%s kept: -o replaces them, -n skips them quietly\n", keptUnasked_,
                 keptUnasked_ == 1 ? "" : "s");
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
    std::fprintf(startProblem(), "the listing could not be written: %s\n",
                 outputClosedAtStart ? "standard output closed" : std::strerror(listingError_));
    incomplete = true;
  }
  return incomplete ? kExitIncomplete : kExitSuccess;
}

}  // namespace d88::extract
