/*
 * Writes the disks of D88 images as raw sector images. For each image, exportImage opens and
 * judges it, then drives one Export: the folder is opened first, the disks follow in index order,
 * and finish gives the totals and the status. Each disk is read a track at a time into a buffer
 * shared by the whole run and written to a temporary file, which takes its final name only once it
 * is complete. Sectors that cannot be read whole are filled with E5, named on standard error and
 * make the status incomplete, but the disk is still written.
 */
#include "export_command.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "d88_image.h"
#include "disks_found.h"
#include "export_options.h"
#include "fat12_tree.h"
#include "guarded_files.h"
#include "image_folder.h"
#include "image_judgement.h"
#include "image_runs.h"
#include "output_folder.h"
#include "process_setup.h"
#include "raw_layout.h"
#include "verb_help.h"
#include "verb_messages.h"
#include "walk_buffers.h"

namespace d88::exporting {

namespace {

constexpr const char* kAbout =
    "Writes each disk of a D88 image as a raw image of its sectors, diskNN.img,\n"
    "into a folder: by default a new folder named after the image, as d88\n"
    "extract makes it. A raw image holds the cylinders from 0 to the highest the\n"
    "disk's tracks hold, each with the heads its tracks show, and each track the\n"
    "disk's usual count of sectors of its usual size, in the order of their\n"
    "numbers, whatever order the image stores them in. Of several images, each\n"
    "goes into the folder named after it, inside DIR where -C names one.\n";
constexpr const char* kNotes =
    "A sector that is missing, cut short or of another size is filled with E5,\n"
    "as a fresh format holds, and named on standard error with its place; so is\n"
    "the head a disk's last cylinder lacks, without a word.\n"
    "\n"
    "Exit status: 0 when every disk was written whole; 2 when a sector was\n"
    "filled in, a raw image was kept or not written, or a disk matched nothing;\n"
    "1 when the command line is wrong, the image cannot be opened or is no D88\n"
    "image, or the folder cannot be made. Of several images: 1 when none could\n"
    "start, else 2 when any could not or was not exported whole, else 0.\n";

constexpr unsigned char kFreshFormat = 0xE5;
constexpr int32_t kMostSectorsPerTrack = 256;
// With kMostSectorsPerTrack this sizes the track buffer: 256 * 1024 = 262,144 bytes. readTrack
// places sectors by the layout alone, so a layout must stay within both limits.
constexpr int32_t kLargestSector = 1024;
constexpr int32_t kRawNameCapacity = 24;  // "disk63.img"

// Why a sector of a raw image holds E5 rather than the disk's bytes.
enum class Fill { None, TrackAbsent, Missing, OtherSize, CutShort };

// How a sector, read as a run of one chunk of its size, fills its place in the raw image: a
// sector of another size, smaller or larger, is filled, and so is one the image cuts short.
Fill fillFor(const image::D88Image::RunEnd& end, int32_t size) {
  // A read that ends without a stop is not enough: the sector found may still have another size
  // than the layout's, so dataSize is compared as well.
  switch (end.stop) {
    case image::D88Image::RunStop::None:
      return end.dataSize == size ? Fill::None : Fill::OtherSize;
    case image::D88Image::RunStop::TrackAbsent:
      return Fill::TrackAbsent;
    case image::D88Image::RunStop::TrackHidden:
    case image::D88Image::RunStop::SectorMissing:
      return Fill::Missing;
    case image::D88Image::RunStop::SectorShort:
      return Fill::OtherSize;
    case image::D88Image::RunStop::ImageEnds:
      break;
  }
  // Reached when the image ends inside the sector. A wrong size is the reason given first; "cut
  // short" is kept for sectors that have the right size.
  return end.dataSize == size ? Fill::CutShort : Fill::OtherSize;
}

const char* fillText(Fill fill) {
  switch (fill) {
    case Fill::TrackAbsent:
      return "track absent";
    case Fill::Missing:
      return "missing";
    case Fill::OtherSize:
      return "of another size";
    case Fill::CutShort:
      return "cut short";
    case Fill::None:
      break;
  }
  return "";
}

// The storage of one run, in static storage: the buffers the judgement of the image walks
// with, the files no raw image may be, the images' folders, and one track of a raw image.
struct ExportRun {
  walk::WalkBuffers buffers;
  fat12::TreeBuffers tree;
  host::GuardedFiles guarded;
  ImageFolders folders;  // each image's, where a run takes several
  unsigned char track[kMostSectorsPerTrack * kLargestSector] = {};
};

// The export of one image. It keeps references to the image, buffers, options and guarded files,
// which must outlive it. Call openTop first, then exportDisk for each index from 0 upwards, then
// finish once, as it closes the folder.
class Export {
 public:
  Export(image::D88Image& image, ExportRun& run, const ExportOptions& options,
         const host::GuardedFiles& guarded)
      : image_(image), run_(run), options_(options), guarded_(guarded) {}

  bool openTop();
  // Exports a disk where it is selected; false once the disks after it are all found again.
  bool exportDisk(int32_t index);
  int finish();

 private:
  // Reads a track of the layout into the run's track buffer, each sector not read whole filled,
  // and says where; returns the sectors filled.
  int32_t readTrack(const RawLayout& layout, int32_t cylinder, int32_t head, const char* name);
  void sayFilled(const char* name, int32_t cylinder, int32_t head, int32_t first, int32_t last,
                 Fill fill);
  // Starts a new complaint about the image at each call, so it is called once per message; the
  // rest of a message goes straight to stderr.
  std::FILE* problem() const;
  // Quiet silences only the listing on standard output; problems are still told.
  bool listing() const { return !options_.quiet; }

  image::D88Image& image_;
  ExportRun& run_;
  const ExportOptions& options_;
  const host::GuardedFiles& guarded_;
  const char* topPath_ = nullptr;
  char defaultPath_[kFolderPathCapacity] = {};
  host::Folder top_;
  DisksFound disksFound_;
  int32_t written_ = 0;
  int64_t bytes_ = 0;
  // Matters only as zero or not: a disk with filled sectors whose file then fails to be written
  // counts twice.
  int32_t problems_ = 0;
};

std::FILE* Export::problem() const { return startComplaint(options_.image); }

bool Export::openTop() {
  return openRunFolder(options_.image, options_.directory, options_.dryRun, defaultPath_, topPath_,
                       top_);
}

void Export::sayFilled(const char* name, int32_t cylinder, int32_t head, int32_t first,
                       int32_t last, Fill fill) {
  std::fprintf(problem(), "%s: cylinder %d, head %d, ", name, cylinder, head);
  if (first == last) {
    std::fprintf(stderr, "sector %d", first);
  } else {
    std::fprintf(stderr, "sectors %d-%d", first, last);
  }
  std::fprintf(stderr, ": %s, filled with E5\n", fillText(fill));
}

int32_t Export::readTrack(const RawLayout& layout, int32_t cylinder, int32_t head,
                          const char* name) {
  const int32_t size = layout.sectorBytes();
  const int32_t trackIndex = layout.trackIndex(cylinder, head);
  int32_t filled = 0;
  Fill runFill = Fill::None;
  int32_t runFirst = 0;
  // Goes one step past the last sector, where fill is None, so that a run reaching the end of the
  // track is still said. With sectors 1 to 8 and 3 and 4 missing, the run opens at k = 2 and
  // closes at k = 4, where R is 5: "sectors 3-4".
  for (int32_t k = 0; k <= layout.sectorsPerTrack; ++k) {
    // Stays None for a head past the last track, so those sectors are neither said nor counted as
    // filled.
    Fill fill = Fill::None;
    const int32_t R = layout.firstSector + k;
    if (k < layout.sectorsPerTrack && trackIndex > layout.lastTrack) {
      // Past the disk's last track: the head its last cylinder lacks, as a format leaves it.
      std::memset(run_.track + static_cast<size_t>(k) * size, kFreshFormat,
                  static_cast<size_t>(size));
    } else if (k < layout.sectorsPerTrack) {
      unsigned char* sector = run_.track + static_cast<size_t>(k) * size;
      image::D88Image::RunEnd end;
      image_.readSectors(trackIndex, cylinder, head, R, layout.sizeCode, sector, size, end);
      fill = fillFor(end, size);
      if (fill != Fill::None) {
        // Overwrites whatever part of the sector was delivered, so a place holds either the whole
        // sector or nothing but E5.
        std::memset(sector, kFreshFormat, static_cast<size_t>(size));
        ++filled;
      }
    }
    // Each run of sectors filled for one reason is said once.
    if (fill == runFill && k < layout.sectorsPerTrack) continue;
    if (runFill != Fill::None) {
      sayFilled(name, cylinder, head, layout.firstSector + runFirst, R - 1, runFill);
    }
    runFill = fill;
    runFirst = k;
  }
  return filled;
}

bool Export::exportDisk(int32_t index) {
  image_.selectDisk(index);
  const bool chosen = options_.disks.none() || options_.disks.test(static_cast<size_t>(index));
  // Told of every disk, chosen or not, and only after the disk is selected: found compares the
  // offset with those of all the disks before it. With offsets 0, A, B, A, disk 3 is found to be
  // disk 1.
  const int32_t original = disksFound_.found(index, image_.currentDiskOffset());
  if (original < index) {
    if (chosen && listing()) {
      std::printf("disk%02d: the same disk as disk%02d, not exported again\n", index, original);
    }
    // From the first repeated disk on, all are repeats, so a run over all disks can stop. Where
    // disks were chosen it goes on, so that later chosen repeats are still named.
    return !options_.disks.none();
  }
  if (!chosen) return true;
  const RawLayout layout = rawLayoutOf(image_);
  if (layout.cylinders == 0 || layout.sectorsPerTrack == 0) {
    if (listing()) std::printf("disk%02d: no tracks, nothing exported\n", index);
    return true;
  }
  char name[kRawNameCapacity];
  std::snprintf(name, sizeof name, "disk%02d.img", index);
  host::NewFile file;
  int error = 0;
  // A dry run still reads every track, so it reports the same filled sectors, but it creates,
  // writes and claims no file.
  const bool writing = !options_.dryRun;
  if (writing) error = host::createNewFile(top_, file);
  int32_t filled = 0;
  // Cylinder by cylinder, and head by head within each, is the order of the raw image: 77
  // cylinders, 2 heads and 8 sectors of 1,024 bytes give 1,261,568 bytes. The first error ends
  // both loops.
  for (int32_t cylinder = 0; cylinder < layout.cylinders && error == 0; ++cylinder) {
    for (int32_t head = 0; head < layout.heads && error == 0; ++head) {
      filled += readTrack(layout, cylinder, head, name);
      if (writing) {
        const auto count = static_cast<int32_t>(layout.sectorsPerTrack * layout.sectorBytes());
        error = host::writeNewFile(file, run_.track, count);
      }
    }
  }
  if (filled > 0) ++problems_;
  // Drops the temporary file and returns true, so that a failure on one disk does not keep the
  // next from being exported.
  const auto fail = [&](int reason) {
    if (writing) host::discardNewFile(top_, file);
    std::fputs(name, problem());
    std::fprintf(stderr, ": not written: %s\n",
                 reason == host::kNoTemporaryName ? "every temporary name tried is taken"
                                                  : std::strerror(reason));
    ++problems_;
    return true;
  };
  if (error != 0) return fail(error);
  const host::NameInFolder seen = top_.isOpen() ? host::lookAt(top_, name) : host::NameInFolder();
  bool replaced = false;
  if (seen.exists) {
    // Only a plain file that is none of the guarded ones may be replaced, whatever -o says: an
    // image of this run, or a file that standard output or standard error goes to, is kept.
    const bool mayReplace =
        seen.plainFile && guarded_.refusalFor(seen.identity) == host::WriteOutcome::Written;
    // A file skipped on request is no problem, but one kept for any other reason counts as one and
    // makes the status incomplete.
    if (!options_.overwrite || !mayReplace) {
      if (writing) host::discardNewFile(top_, file);
      if (options_.skipExisting) {
        if (listing()) std::printf("%s  exists, skipped\n", name);
      } else {
        std::fputs(name, problem());
        std::fputs(options_.overwrite ? ": exists, kept: it may not be replaced\n"
                                      : ": exists, kept: -o replaces it\n",
                   stderr);
        ++problems_;
      }
      return true;
    }
    replaced = true;
  }
  if (writing) {
    // The complete file takes its name only here, so a failure while reading or writing leaves a
    // file already standing under that name as it was.
    const int claimed = host::claimNewFile(top_, file, name, seen.exists);
    if (claimed != 0) return fail(claimed);
  }
  // Counted in a dry run too, where finish words the total as what would go into the folder.
  ++written_;
  bytes_ += layout.bytes();
  if (listing()) {
    std::printf("%s  %" PRId64 " bytes: %d cylinders, %d head%s, %d sectors of %d bytes%s\n", name,
                layout.bytes(), layout.cylinders, layout.heads, layout.heads == 1 ? "" : "s",
                layout.sectorsPerTrack, layout.sectorBytes(), replaced ? ", replaced" : "");
  }
  return true;
}

int Export::finish() {
  bool incomplete = problems_ > 0;
  // Chosen disks past the last one never reach exportDisk, so they are named here: choosing disk 5
  // of an image of two gives "no disk 5: the image holds 2".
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
    std::printf("%d raw image%s, %" PRId64 " bytes %sinto ", written_, written_ == 1 ? "" : "s",
                bytes_, options_.dryRun ? "would go " : "");
    putShown(topPath_, stdout);
    std::putchar('\n');
  }
  host::closeFolder(top_);
  // Standard output is buffered, so a failed write may show only at this flush; ferror also
  // catches one that failed earlier. Either means the listing is not whole.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) incomplete = true;
  return incomplete ? kExitIncomplete : kExitSuccess;
}

}  // namespace

namespace {

// Exports one image, as a run of it alone would; returns its status.
int exportImage(image::D88Image& image, ExportRun& run, const ExportOptions& options,
                const RunImages& images, bool outputClosedAtStart) {
  host::GuardedFiles& guarded = run.guarded;
  // The run's storage serves several images, so what was guarded for the previous one is cleared
  // first.
  guarded = host::GuardedFiles();
  // Descriptors 1 and 2 may be redirected into files in the output folder, which -o must not
  // replace.
  guarded.output = host::regularFileOf(1);
  guarded.error = host::regularFileOf(2);
  images.guard(guarded);
  // Cleared so that an older error is not given as the reason; a failure that sets no errno is
  // reported as EIO.
  errno = 0;
  if (!image.open(options.image)) return openFailure(options.image, errno != 0 ? errno : EIO);
  guarded.image = image.imageIdentity();
  // Judged before the folder is opened, so a file that is no D88 image leaves no new folder
  // behind.
  const ImageJudgement judgement = judgeImage(image, run.buffers, run.tree);
  if (!judgement.isImage) {
    char text[ImageJudgement::kTextCapacity + 32];
    std::snprintf(text, sizeof text, "not a D88 image: %s", judgement.whyNot);
    complain(options.image, text);
    return kExitCannotStart;
  }
  Export exporting(image, run, options, guarded);
  if (!exporting.openTop()) return kExitCannotStart;
  for (int32_t index = 0; index < image.diskCount(); ++index) {
    if (!exporting.exportDisk(index)) break;
  }
  // The raw images are written by now and only the listing is lost. finish still runs to name the
  // remaining problems and close the folder, but its status gives way to incomplete. A quiet run
  // has no listing to lose.
  if (outputClosedAtStart && !options.quiet) {
    complain(options.image, "the listing could not be written: standard output closed");
    exporting.finish();
    return kExitIncomplete;
  }
  return exporting.finish();
}

}  // namespace

int runExport(int argc, char* argv[], bool outputClosedAtStart) {
  ExportOptions options = parseExportOptions(argc, argv);
  // Help and version are asked about before the error, so they win where both are set.
  if (options.help) return showVerbHelp(kExportVerb, outputClosedAtStart);
  if (options.version) return writeOut(kVersionText, nullptr, outputClosedAtStart);
  if (options.error != nullptr) return usageError(kExportVerb, options.error, options.option);
  // Static because the buffers are large, the track alone taking 256 KiB; one set is used again
  // for each image.
  static image::D88Image image;
  static ExportRun run;
  static RunImages images;
  // All the images are learned before the first is exported, so that the output of one cannot
  // replace another still waiting its turn.
  if (!images.learn(options.images, options.imageCount)) {
    return usageError(kExportVerb, "too many images", nullptr);
  }
  // The callback holds options by reference, so whatever runEveryImage changes in it between
  // images reaches exportImage.
  return runEveryImage(options, &run.folders, [&] {
    return exportImage(image, run, options, images, outputClosedAtStart);
  });
}

const Verb kExportVerb = {"export",
                          nullptr,
                          "write each disk's sectors as a raw image, diskNN.img",
                          "[OPTIONS] IMAGE...",
                          false,
                          kAbout,
                          &kExportOptions,
                          23,
                          kNotes,
                          runExport};

}  // namespace d88::exporting
