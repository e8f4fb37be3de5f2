/*
 * Writes the survey of an image as lines of text, in the order the calls come in. No call leaves a
 * line open for the next one, and the members stay as they were constructed: the name style
 * decides how names look, and ReportFor whether a path is shown beside them. A disk's listing
 * comes either from files, which measures its columns first, or from treeBegin, treeEntry and
 * treeEnd, which use fixed widths that have to agree between the heading and the rows.
 */
#include <algorithm>
#include <cinttypes>

#include "console_text.h"
#include "tree_entries.h"
#include "info_report.h"
#include "track_description.h"
#include "verb_messages.h"

namespace d88::info {

namespace {

// The name column holds eight single-byte characters, or four double-byte ones, and a space.
constexpr int32_t kNameColumns = 9;
// The path column holds "disk00/" and eight single-byte characters, and a space.
constexpr int32_t kPathColumns = 16;

// A number with a comma between each three digits: 1,024.
void withThousands(int64_t value, char (&text)[32]) {
  // The longest 64-bit number has 20 characters with its sign; with six commas and the terminator
  // it still fits the 32 of text.
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%" PRId64, value);
  int32_t at = 0;
  for (int i = 0; i < count; ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For 1024, count is
    // 4, and at i = 1 three digits remain: "1,024". Without i > 0, 512 would start with a comma.
    if (i > 0 && (count - i) % 3 == 0) text[at++] = ',';
    text[at++] = digits[i];
  }
  text[at] = '\0';
}

// The attributes of an entry as four letters, each a dash where it is not set.
void attributeLetters(const file_systems::DiskEntry& entry, char (&text)[5]) {
  // The order of this table is the order of the letters: an entry that is read-only and archived
  // gives "R--A".
  const struct {
    unsigned char bit;
    char letter;
  } kLetters[] = {{fat12::DirectoryEntry::kReadOnly, 'R'},
                  {fat12::DirectoryEntry::kHidden, 'H'},
                  {fat12::DirectoryEntry::kSystem, 'S'},
                  {fat12::DirectoryEntry::kArchive, 'A'}};
  for (int32_t k = 0; k < 4; ++k) {
    text[k] = (entry.attributes & kLetters[k].bit) != 0 ? kLetters[k].letter : '-';
  }
  text[4] = '\0';
}

}  // namespace

void TextReport::beginImage(const char* path, int32_t diskCount, const char* whyNotAnImage) {
  putShown(path, out_);
  // The path is already out, and one of these three endings completes its line. The reason goes
  // first, so a file that is no image is called that even when its disk count is 0.
  if (whyNotAnImage != nullptr) {
    std::fprintf(out_, ": not a D88 image: %s\n", whyNotAnImage);
  } else if (diskCount == 0) {
    std::fputs(": no disk (shorter than a disk header)\n", out_);
  } else {
    std::fprintf(out_, ": %d disk%s\n", diskCount, diskCount == 1 ? "" : "s");
  }
}

void TextReport::disk(const DiskSurvey& disk) {
  char media[12];
  describeMediaType(disk.mediaType, media);
  const ShownName name = showName(disk.name, names_);
  // The line is written in pieces, because the name goes through host::putText while its quotes
  // belong to the formats on either side.
  std::fprintf(out_, "disk %d at offset %d: %d bytes, \"", disk.index, disk.offset, disk.size);
  host::putText(name.text, out_);
  std::fprintf(out_, "\", %s, %s, %d track%s\n", media,
               disk.writeProtected ? "write-protected" : "not write-protected", disk.tracksPresent,
               disk.tracksPresent == 1 ? "" : "s");
  writeWarnings(disk.warnings, "  ");
}

void TextReport::writeWarnings(const Warnings& warnings, const char* indent) {
  // Of a long list, items holds the first count warnings and more says how many were left out.
  for (int32_t k = 0; k < warnings.count; ++k) {
    std::fprintf(out_, "%swarning: %s\n", indent, warnings.items[k].text);
  }
  if (warnings.more > 0) std::fprintf(out_, "%s... and %d more warnings\n", indent, warnings.more);
}

void TextReport::foundAgain(int32_t first, int32_t last, int32_t firstSame, int32_t lastSame) {
  // The two ranges are worded separately. With 2, 3, 0 and 1 the line reads "disks 2 to 3: the
  // same disks as disks 0 to 1, found again by the scan".
  if (first == last) {
    std::fprintf(out_, "disk %d", first);
  } else {
    std::fprintf(out_, "disks %d to %d", first, last);
  }
  if (firstSame == lastSame) {
    std::fprintf(out_, ": the same disk as disk %d, found again by the scan\n", firstSame);
  } else {
    std::fprintf(out_, ": the same disks as disks %d to %d, found again by the scan\n",
                 firstSame, lastSame);
  }
}

void TextReport::endImage(const Warnings& warnings, Verdict verdict) {
  switch (verdict) {
    case Verdict::NotD88:
      // Its first line said why.
      std::fputs("this does not look like a D88 image\n", out_);
      return;
    case Verdict::Damaged:
      // The image's own warnings come out here, before the verdict that points to them as "above".
      // Those of a disk were written under its heading by disk.
      writeWarnings(warnings, "");
      std::fputs("the image is damaged: see the warnings above\n", out_);
      return;
    case Verdict::DamagedFiles:
      std::fputs("the image is damaged: some files cannot be read whole\n", out_);
      return;
    case Verdict::Sound:
      return;
  }
}

void TextReport::track(const TrackSurvey& track) {
  // Tracks alternate between the two heads, so the index gives both numbers: track 21 in
  // hexadecimal is 33, which is cylinder 16, head 1.
  std::fprintf(out_, "  track %02x (cylinder %d, head %d): %d record%s", track.index,
               track.index / 2, track.index % 2, track.records, track.records == 1 ? "" : "s");
  // The first ID follows the record count after a comma, and later ones follow a space. The lambda
  // changes separator by reference, so the order of the calls matters.
  const char* separator = ", ";
  describeIds(track, [&](const char* text) {
    std::fprintf(out_, "%s%s", separator, text);
    separator = " ";
  });
  // The code that comes with a problem is for scripts and is dropped here.
  describeProblems(track, [&](const char*, const char* text) { std::fprintf(out_, "; %s", text); });
  std::fputc('\n', out_);
}

void TextReport::writeAbsentTracks(const DiskSurvey& disk) {
  for (int32_t k = 0; k < disk.absent.count; ++k) {
    const AbsentTracks::Run& run = disk.absent.runs[k];
    // A run of one track gets the singular. Both ends of a run are inclusive.
    if (run.first == run.last) {
      std::fprintf(out_, "  track %02x absent: %s\n", run.first, run.absence->phrase);
    } else {
      std::fprintf(out_, "  tracks %02x-%02x absent: %s\n", run.first, run.last,
                   run.absence->phrase);
    }
  }
}

// Lists a disk's files in two passes over the same array: the first finds the widths of the name
// and path columns, the second writes the rows and adds up the totals for the last line. A disk
// without a readable directory gets its absent tracks and one line instead.
void TextReport::files(const DiskSurvey& disk) {
  writeAbsentTracks(disk);
  if (disk.directory == walk::DirectoryState::Unreadable) {
    std::fputs("  no directory: blank or another file system\n", out_);
    return;
  }
  // The name column is as wide as the widest name shown, escapes included, and a space.
  int32_t nameColumns = kNameColumns;
  // For d88 extract, the path it writes each file under stands before the status, as wide as
  // the widest and a space.
  const bool paths = reportFor_ == ReportFor::D88Extract;
  int32_t pathColumns = kPathColumns;
  for (int32_t j = 0; j < disk.fileCount; ++j) {
    // Widths are counted in columns on screen, not in bytes. The constants are minimums: a name of
    // 12 columns makes the column 13, while one of 5 leaves it at 9.
    nameColumns = std::max(nameColumns, showName(disk.files[j].hostName, names_).columns + 1);
    pathColumns = std::max(pathColumns, disk.files[j].pathColumns + 1);
  }
  // "PATH" takes four columns itself, so the blanks after it are four fewer than the column: 12
  // for the usual 16. Without paths, both strings are empty and STATUS follows MEMOFS directly.
  std::fprintf(out_, "  %-*s TRACK SECTOR  SIZE MEMOFS %s%*sSTATUS\n", nameColumns, "NAME",
               paths ? "PATH" : "", paths ? pathColumns - 4 : 0, "");
  int64_t bytes = 0;
  int64_t readable = 0;
  int32_t unknown = 0;   // files of unknown size
  int32_t replaced = 0;  // files a later entry replaces
  int32_t counts[kFileStatusCount] = {};
  for (int32_t j = 0; j < disk.fileCount; ++j) {
    const FileSurvey& file = disk.files[j];
    const ShownName name = showName(file.hostName, names_);
    // The padding is worked out by hand because printf pads by bytes, and a decoded name can take
    // more bytes than columns.
    const int32_t padding = nameColumns - name.columns;
    char status[kStatusTextCapacity];
    // A file of whose first sector nothing was read has no known size or memory offset; where
    // some of it was, the size and memory offset are those d88extract lists.
    const bool known = file.headerShown;
    // The dash stays where the header is not known, so such a file does not show a size of 0.
    char size[12] = "-";
    char memoryOffset[12] = "-";
    if (known) {
      std::snprintf(size, sizeof size, "%d", file.header.fileSize);
      std::snprintf(memoryOffset, sizeof memoryOffset, "%04x",
                    static_cast<unsigned>(file.header.memoryOffset));
    }
    std::fputs("  ", out_);
    host::putText(name.text, out_);
    std::fprintf(out_, "%*s    %02x     %02x %5s   %4s ", padding, "",
                 static_cast<unsigned>(file.start.trackIndex), static_cast<unsigned>(file.start.R),
                 size, memoryOffset);
    if (paths) {
      // An empty path means the file has no place to be written. Its dash is one column wide,
      // hence the 1 in the padding below.
      const bool placed = file.path[0] != '\0';
      host::putText(placed ? file.path : "-", out_);
      std::fprintf(out_, "%*s", pathColumns - (placed ? file.pathColumns : 1), "");
    }
    std::fputs(statusText(file.status, file.bytesReadable, file.header.fileSize,
                          file.reason != nullptr ? file.reason->phrase : nullptr, status),
               out_);
    if (file.stop.stopped) std::fprintf(out_, "; %s", file.stop.text);
    // Disk numbers start at 0, so a negative number stands for no such entry.
    if (file.sameNameDisk >= 0) {
      std::fprintf(out_, "; same name as disk %d entry %d", file.sameNameDisk, file.sameNameFile);
    }
    if (file.replacedByDisk >= 0) {
      std::fprintf(out_, ", replaced by disk %d entry %d", file.replacedByDisk,
                   file.replacedByFile);
      // This is counted beside the status, not instead of it: a replaced file also goes into
      // counts below.
      ++replaced;
    }
    std::fputc('\n', out_);
    // The byte totals cover the files whose size is known; the others are given as a number of
    // files in the last line.
    if (known) {
      bytes += file.header.fileSize;
      readable += file.bytesReadable;
    } else {
      ++unknown;
    }
    ++counts[static_cast<int>(file.status)];
  }
  if (disk.directory == walk::DirectoryState::Partial) {
    std::fputs("  the directory is cut short: only the entries read are listed\n", out_);
  }
  std::fprintf(out_, "  %d file%s, %" PRId64 " of %" PRId64 " bytes readable", disk.fileCount,
               disk.fileCount == 1 ? "" : "s", readable, bytes);
  if (unknown > 0) std::fprintf(out_, ", %d of unknown size", unknown);
  if (replaced > 0) std::fprintf(out_, ", %d replaced", replaced);
  // A replaced file rules out "all ok" even if it reads whole. An empty directory also gets here,
  // since 0 equals 0, and then ends its line without the claim.
  if (counts[static_cast<int32_t>(FileStatus::Ok)] == disk.fileCount && replaced == 0) {
    std::fputs(disk.fileCount == 0 ? "\n" : ": all ok\n", out_);
    return;
  }
  // A name refused is one reason a file is not written: the totals count both as not written.
  counts[static_cast<int32_t>(FileStatus::NotWritten)] +=
      counts[static_cast<int32_t>(FileStatus::Refused)];
  // Cleared so that the loop below does not list the refused files a second time: 2 refused and 1
  // not written come out as a single 3.
  counts[static_cast<int32_t>(FileStatus::Refused)] = 0;
  const char* separator = ": ";
  for (int32_t k = 0; k < kFileStatusCount; ++k) {
    if (counts[k] == 0) continue;
    std::fprintf(out_, "%s%d %s", separator, counts[k], kFileStatusWords[k].word);
    separator = ", ";
  }
  std::fputc('\n', out_);
}

// Opens the listing of a disk with folders. There are two early ends: without a volume, treeEnd
// writes nothing either, as it tests the same flag; with a volume whose FAT cannot be read, the
// totals of treeEnd still follow.
void TextReport::treeBegin(const DiskSurvey& disk, const file_systems::ListedDisk& tree) {
  writeAbsentTracks(disk);
  const fat12::Volume& volume = disk.fileSystem.volume;
  if (!disk.fileSystem.volumeFound) {
    std::fprintf(out_, "  %s\n", kNoFat12Volume);
    return;
  }
  char bytes[32];
  withThousands(volume.bytesPerSector, bytes);
  std::fprintf(out_, "  file system: %s, %s-byte sectors, %d per cluster",
               file_systems::nameOf(file_systems::FileSystem::Fat12).shown, bytes,
               volume.sectorsPerCluster);
  // The media byte is shown where the layout did not come from a parameter block.
  if (!volume.fromParameterBlock) std::fprintf(out_, ", media byte %02X", volume.media);
  if (tree.label[0] != '\0') {
    std::fputs(", label \"", out_);
    host::putText(showName(tree.label, names_).text, out_);
    std::fputc('"', out_);
  }
  std::fputc('\n', out_);
  if (!tree.read) {
    std::fputs("  the FAT cannot be read: no file is listed\n", out_);
    return;
  }
  // The widths 10, 19 and 4 must match the row in treeEntry. 19 is the length of a time such as
  // "1990-01-02 03:04:05". Names and paths are not padded, so their columns do not line up.
  std::fprintf(out_, "  %10s  %-19s  %-4s  NAME%s  STATUS\n", "SIZE", "MODIFIED", "ATTR",
               reportFor_ == ReportFor::D88Extract ? "  PATH" : "");
}

void TextReport::treeEntry(const TreeEntrySurvey& survey) {
  // A folder problem has no entry of its own to show. It has to be dealt with before placed is
  // dereferenced below, where an entry is required.
  if (survey.folderProblem) {
    std::fputs("  folder ", out_);
    host::putText(shownFolderPath(survey.placed, names_), out_);
    std::fprintf(out_, ": %s\n", wordsOf(survey.problem).phrase);
    return;
  }
  const TreeEntry& placed = *survey.placed;
  const file_systems::DiskEntry& entry = *placed.entry;
  char size[24] = "folder";
  if (!entry.isFolder) std::snprintf(size, sizeof size, "%" PRId64, entry.size);
  char time[24] = "-";
  if (entry.timeKnown) {
    const fat12::FileTime& t = entry.time;
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
  }
  char attributes[5];
  attributeLetters(entry, attributes);
  std::fprintf(out_, "  %10s  %-19s  %s  ", size, time, attributes);
  host::putText(shownTreePath(placed, names_), out_);
  if (reportFor_ == ReportFor::D88Extract) {
    // The buffer is static and shared by successive calls, so the path has to be written out
    // before the next entry overwrites it.
    static char path[kTreePathCapacity];
    composeWrittenPath(placed, survey.diskLabel, path);
    std::fputs("  ", out_);
    host::putText(path, out_);
  }
  std::fputs("  ", out_);
  switch (survey.status) {
    // A short file is the one status that needs numbers; the others have a fixed phrase.
    case FileStatus::Short:
      std::fprintf(out_, "short: %" PRId64 " of %" PRId64 " bytes", survey.run.delivered,
                   entry.size);
      break;
    default:
      std::fputs(wordsOf(survey.status).phrase, out_);
      break;
  }
  // Where the chain of clusters stopped is told apart from the status, so one row can give both,
  // with the warnings after them.
  if (!survey.run.whole()) {
    std::fprintf(out_, "; at cluster %d: %s", survey.run.cluster,
                 wordsOf(survey.run.stop).phrase);
  }
  if (survey.run.longerThanSize) std::fputs("; warning: its chain goes on past its size", out_);
  if (entry.sharesACluster) std::fputs("; warning: a cluster of it is another file's too", out_);
  std::fputc('\n', out_);
}

void TextReport::treeEnd(const DiskSurvey& disk, const TreeTotals& totals) {
  // treeBegin has already said that there is no volume, so there is nothing to total.
  if (!disk.fileSystem.volumeFound) return;
  std::fprintf(out_, "  %d file%s, %d folder%s, %" PRId64 " of %" PRId64 " bytes readable",
               totals.files, totals.files == 1 ? "" : "s", totals.folders,
               totals.folders == 1 ? "" : "s", totals.readable, totals.bytes);
  // The separator is still ": " after the first branch and ", " once a status has been listed.
  // Three good files with one warning therefore end in ": 1 warning", without "all ok", while a
  // listed status is followed by ", 1 warning".
  const char* separator = ": ";
  if (totals.counts[static_cast<int32_t>(FileStatus::Ok)] == totals.files) {
    if (totals.files > 0 && totals.warnings == 0) std::fputs(": all ok", out_);
  } else {
    for (int32_t k = 0; k < kFileStatusCount; ++k) {
      if (totals.counts[k] == 0) continue;
      std::fprintf(out_, "%s%d %s", separator, totals.counts[k], kFileStatusWords[k].word);
      separator = ", ";
    }
  }
  if (totals.warnings > 0) {
    std::fprintf(out_, "%s%d warning%s", separator, totals.warnings,
                 totals.warnings == 1 ? "" : "s");
  }
  std::fputc('\n', out_);
}

}  // namespace d88::info
