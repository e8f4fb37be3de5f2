/*
 * Prints the report of an image as one JSON document straight to a stdio stream, with no tree kept
 * in memory, so the brackets match only if the calls come in order. beginImage opens the document
 * and its disks array; disk opens a disk and leaves its tracks array open for track. Then either
 * files, or treeBegin, treeEntry and treeEnd, close the tracks, list the files and close the disk,
 * and endImage closes the document. The flags firstDisk_, firstTrack_ and firstEntry_ carry from
 * call to call whether a comma is due and whether an array stayed empty. Names, paths and messages
 * go through writeString, while codes are printed as they are and so must need no escaping.
 * writeJsonError stands apart: it writes a whole document of its own.
 */
#include <cinttypes>
#include <cstring>

#include "command_line_text.h"
#include "console_text.h"
#include "info_report.h"
#include "track_description.h"
#include "tree_entries.h"

namespace d88::info {

namespace {

// The multi-byte forms of UTF-8 by their lead byte: the bits that mark the form, its length,
// and the smallest value it may carry (a smaller one would be an overlong form).
struct Utf8Form {
  unsigned char mask;
  unsigned char marker;
  int32_t length;
  uint32_t lowest;
};
// A lead byte of 0xE3 masked with 0xF0 gives 0xE0, the second row, so three bytes. Continuation
// bytes (0x80 to 0xBF) and bytes from 0xF8 up match no row.
constexpr Utf8Form kUtf8Forms[] = {
    {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationMarker = 0x80;
constexpr uint32_t kLargestCodePoint = 0x10FFFF;
// UTF-8 may not carry the surrogates of UTF-16, though their bit pattern fits the three-byte form:
// ED A0 80 would give 0xD800.
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr int32_t kCommandLineTextCapacity = 16384;

// The length of the well-formed UTF-8 sequence at text; 0 when there is none.
int32_t utf8Length(const unsigned char* text) {
  if (text[0] < 0x80) return 1;
  for (const Utf8Form& form : kUtf8Forms) {
    if ((text[0] & form.mask) != form.marker) continue;
    // The lead byte gives its unmasked bits, and every continuation byte adds six more: E3 81 82
    // goes 0x3, 0xC1, 0x3042.
    uint32_t value = text[0] & static_cast<unsigned char>(~form.mask);
    for (int32_t i = 1; i < form.length; ++i) {
      // The terminating NUL is no continuation byte either, so a sequence cut off by the end of
      // the string stops here and nothing past the end is read.
      if ((text[i] & kContinuationMask) != kContinuationMarker) return 0;
      value = (value << 6) | (text[i] & static_cast<unsigned char>(~kContinuationMask));
    }
    const bool surrogate = value >= kFirstSurrogate && value <= kLastSurrogate;
    // The range is checked after decoding, since the marker bits alone let bad values through: C1
    // 81 decodes to 0x41, below 0x80, and is refused as overlong.
    return value < form.lowest || value > kLargestCodePoint || surrogate ? 0 : form.length;
  }
  return 0;
}

// A JSON string: quotes, backslashes and control characters escaped; bytes that are not UTF-8
// written as U+FFFD, so that the document is always valid UTF-8. The text between escapes goes
// on as it is, for a console as Unicode.
void writeString(std::FILE* out, const char* text) {
  std::fputc('"', out);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t from = 0;  // where the text not yet written starts
  size_t i = 0;
  for (; bytes[i] != '\0';) {
    const unsigned char byte = bytes[i];
    const bool escaped = byte == '"' || byte == '\\' || byte <= host::kLastControlByte;
    // Quotes, backslashes and control bytes are well-formed ASCII, for which utf8Length would
    // return 1; the 0 sends them to the escaping below instead.
    const int32_t length = escaped ? 0 : utf8Length(bytes + i);
    if (length > 0) {
      i += static_cast<size_t>(length);
      continue;
    }
    // The pending text must go out before the escape, or the two would change places. For a"b this
    // writes a, then the escaped quote, and b follows after the loop.
    host::putText(text + from, i - from, out);
    if (byte == '"' || byte == '\\') {
      std::fprintf(out, "\\%c", byte);
    } else if (byte <= host::kLastControlByte) {  // JSON escapes these, not DEL
      std::fprintf(out, "\\u%04x", byte);
    } else {
      host::putText(kReplacementCharacter, out);
    }
    // One byte is passed, not a whole broken sequence, so a good character right after a bad byte
    // is kept. E3 81 followed by a quote gives two U+FFFD and then the escaped quote.
    from = ++i;
  }
  host::putText(text + from, i - from, out);
  std::fputc('"', out);
}

// Writes two members, the name as text and its bytes in hex under the key with Bytes added: name
// gives name and nameBytes. The text may have lost bytes that do not decode; the hex keeps them.
// The buffer has room for two digits for each of kLongestName bytes and the ending NUL, so a
// longer name needs a larger constant.
void writeName(std::FILE* out, const char* key, const char* name) {
  std::fprintf(out, "\"%s\": ", key);
  writeString(out, showName(name, NameStyle::Json).text);
  char hex[2 * kLongestName + 1];
  nameBytesInHex(name, hex);
  std::fprintf(out, ", \"%sBytes\": \"%s\"", key, hex);
}

const char* directoryText(walk::DirectoryState state) {
  switch (state) {
    case walk::DirectoryState::Complete:
      return "ok";
    case walk::DirectoryState::Partial:
      return "partial";
    case walk::DirectoryState::Unreadable:
      return "unreadable";
  }
  // Reached only by a value outside the enumeration. With no default case, a compiler can warn
  // when a new state is not handled above.
  return "";
}

// Starts with a comma, so it must follow another member of the same object. A run that did not
// stop gets null, which keeps the key in every file.
void writeStop(std::FILE* out, const RunStop& stop) {
  if (!stop.stopped) {
    std::fputs(", \"stop\": null", out);
    return;
  }
  std::fprintf(out, ", \"stop\": {\"track\": %d, \"sector\": %d, \"code\": \"%s\", \"text\": ",
               stop.trackIndex, stop.R, stop.code);
  writeString(out, stop.text);
  std::fputc('}', out);
}

// What version 2 says of a file after its place: what a read gives, where a run stops, the first
// file of the same name, and the path d88 extract writes it under.
void writeFileForD88Extract(std::FILE* out, const FileSurvey& file) {
  std::fprintf(out, ", \"bytesReadable\": %d, \"status\": \"%s\"", file.bytesReadable,
               wordsOf(file.status).word);
  writeStop(out, file.stop);
  // A negative disk number means that no earlier file has this name; 0 is a real disk.
  if (file.sameNameDisk >= 0) {
    std::fprintf(out, ", \"sameNameAs\": {\"disk\": %d, \"file\": %d}", file.sameNameDisk,
                 file.sameNameFile);
  } else {
    std::fputs(", \"sameNameAs\": null", out);
  }
  std::fputs(", \"path\": ", out);
  // An empty path means the file was given no place in a new folder. Both branches also close the
  // file's object, which files() opened, so the caller must add nothing more to it.
  if (file.path[0] == '\0') {
    std::fputs("null}", out);
  } else {
    writeString(out, file.path);
    std::fputc('}', out);
  }
}

// Text from the command line, a path, as UTF-8 (converted from the active code page on Windows).
void writeCommandLineText(std::FILE* out, const char* text) {
  // Static to keep 16 KiB off the stack; the next call overwrites it. When the conversion fails,
  // the original bytes are written, and writeString replaces those that are not UTF-8.
  static char utf8[kCommandLineTextCapacity];
  writeString(out, host::commandLineTextAsUtf8(text, utf8, kCommandLineTextCapacity) ? utf8 : text);
}

}  // namespace

// A complete document with its own line end, for use in place of a report and not within one. The
// code is printed unescaped; the text may hold a path and is escaped.
void writeJsonError(std::FILE* out, const char* code, const char* text, int version) {
  std::fprintf(out, "{\"version\": %d, \"error\": {\"code\": \"%s\", \"text\": ", version, code);
  writeString(out, text);
  std::fputs("}}\n", out);
}

// Depth 0 is for closing the disks array, 1 for a disk, 2 for a track or file. The depth is not
// checked, so a deeper level needs another entry in the table. On one line the breaks are empty,
// which leaves the JSON itself unchanged.
const char* JsonReport::lineBreak(int depth) const {
  static constexpr const char* kBreaks[] = {"\n", "\n  ", "\n    "};
  return oneLine_ ? "" : kBreaks[depth];
}

// The disk count and the reason why the file is no image are not written here; the latter reaches
// the document through the warnings and verdict of endImage. The state is reset so that nothing of
// an earlier image carries over.
void JsonReport::beginImage(const char* path, int32_t, const char*) {
  std::fprintf(out_, "{\"version\": %d, \"image\": ", version());
  writeCommandLineText(out_, path);
  std::fputs(", \"disks\": [", out_);
  firstDisk_ = true;
  foundAgain_ = FoundAgain();
}

// Only remembered, because the disks array is still open at this point; endImage writes it after
// closing the array. If disk 4 of six is disk 1 again, the call is (4, 5, 1, 3): disks 4 to 5
// repeat the run from 1 to 3.
void JsonReport::foundAgain(int32_t first, int32_t last, int32_t firstSame, int32_t lastSame) {
  foundAgain_ = {first, last, firstSame, lastSame};
}

// Leaves both the disk's object and its tracks array open. files() or treeBegin() must follow,
// even when no track was reported, or the document stays unbalanced.
void JsonReport::disk(const DiskSurvey& disk) {
  const char* media = mediaName(disk.mediaType);
  std::fprintf(out_, "%s%s{\"index\": %d, \"offset\": %d, \"size\": %d, ", firstDisk_ ? "" : ",",
               lineBreak(1), disk.index, disk.offset, disk.size);
  firstDisk_ = false;
  writeName(out_, "name", disk.name);
  // The byte under two keys: mediaType as it always was, mediaByte beside the name.
  std::fprintf(out_,
               ", \"mediaType\": %d, \"mediaByte\": %d, \"media\": \"%s\", "
               "\"writeProtected\": %s, \"tracksPresent\": %d",
               disk.mediaType, disk.mediaType, media != nullptr ? media : "unknown",
               disk.writeProtected ? "true" : "false", disk.tracksPresent);
  writeWarnings(disk.warnings);
  // Tracks are listed with --sectors; the key is always there.
  std::fputs(", \"tracks\": [", out_);
  firstTrack_ = true;
}

// Tracks are numbered with the two heads of a cylinder in turn, so track 5 is cylinder 2, head 1.
void JsonReport::track(const TrackSurvey& track) {
  std::fprintf(out_,
               "%s%s{\"index\": %d, \"cylinder\": %d, \"head\": %d, \"records\": %d, "
               "\"ids\": [",
               firstTrack_ ? "" : ",", lineBreak(2), track.index, track.index / 2, track.index % 2,
               track.records);
  firstTrack_ = false;
  for (int32_t k = 0; k < track.idCount; ++k) {
    const image::SectorId& id = track.ids[k];
    std::fprintf(out_, "%s{\"c\": %d, \"h\": %d, \"r\": %d, \"n\": %d}", k == 0 ? "" : ", ",
                 id.C, id.H, id.R, id.N);
  }
  // A survey may hold fewer IDs than the track has records; the difference tells scripts that the
  // list is cut. With 20 records and 16 IDs it is 4.
  std::fprintf(out_, "], \"idsOmitted\": %d, \"problems\": [", track.records - track.idCount);
  const char* separator = "";
  describeProblems(track, [&](const char* code, const char* text) {
    std::fprintf(out_, "%s{\"code\": \"%s\", \"text\": ", separator, code);
    writeString(out_, text);
    std::fputc('}', out_);
    separator = ", ";
  });
  std::fputs("]}", out_);
}

// Closes the array that disk() left open. files() and treeBegin() both call it first, so it runs
// once for a disk whichever way its files are listed. An empty array closes on the same line.
void JsonReport::endTracks(const DiskSurvey& disk) {
  std::fprintf(out_, "%s]", firstTrack_ ? "" : lineBreak(1));
  std::fputs(", \"absentTracks\": [", out_);
  for (int32_t k = 0; k < disk.absent.count; ++k) {
    const AbsentTracks::Run& run = disk.absent.runs[k];
    std::fprintf(out_, "%s{\"first\": %d, \"last\": %d, \"code\": \"%s\"}", k == 0 ? "" : ", ",
                 run.first, run.last, run.absence->code);
  }
  std::fputc(']', out_);
}

void JsonReport::files(const DiskSurvey& disk) {
  endTracks(disk);
  // Documents of a lower version keep the keys they had. The name is fixed, as a FAT12 disk is
  // reported through the tree methods instead.
  if (version() >= kJsonVersionWithFileSystems) {
    std::fprintf(out_, ", \"fileSystem\": {\"name\": \"%s\"}",
                 file_systems::nameOf(file_systems::FileSystem::HalfTrack).option);
  }
  std::fprintf(out_, ", \"directory\": \"%s\", \"files\": [", directoryText(disk.directory));
  for (int32_t j = 0; j < disk.fileCount; ++j) {
    const FileSurvey& file = disk.files[j];
    std::fprintf(out_, "%s%s{", j == 0 ? "" : ",", lineBreak(2));
    writeName(out_, "name", file.hostName);
    std::fprintf(out_, ", \"track\": %d, \"sector\": %d", file.start.trackIndex, file.start.R);
    // A file of whose first sector nothing was read has no known size or memory offset; where
    // some of it was, the size and memory offset are those d88extract lists.
    if (!file.headerShown) {
      std::fputs(", \"size\": null, \"memoryOffset\": null", out_);
    } else {
      std::fprintf(out_, ", \"size\": %d, \"memoryOffset\": %d", file.header.fileSize,
                   file.header.memoryOffset);
    }
    // The two reports share the members up to here and differ after them. writeFileForD88Extract
    // ends the object itself, hence the continue.
    if (reportFor_ == ReportFor::D88Extract) {
      writeFileForD88Extract(out_, file);
      continue;
    }
    // Scripts get one word for every file d88extract would not write, and the reason's code.
    const bool notWritten =
        file.status == FileStatus::Refused || file.status == FileStatus::NotWritten;
    std::fprintf(out_, ", \"bytesReadable\": %d, \"status\": \"%s\"", file.bytesReadable,
                 notWritten ? "not-written" : wordsOf(file.status).word);
    // A refused name is told by its status alone, so its reason is supplied here; for other files
    // the reason is the survey's own, null when there is none.
    const NotWrittenReason* reason =
        file.status == FileStatus::Refused ? &kNameRefused : file.reason;
    if (reason != nullptr) {
      std::fprintf(out_, ", \"reason\": \"%s\"", reason->code);
    } else {
      std::fputs(", \"reason\": null", out_);
    }
    writeStop(out_, file.stop);
    if (file.replacedByDisk >= 0) {
      std::fprintf(out_, ", \"replacedBy\": {\"disk\": %d, \"file\": %d}}", file.replacedByDisk,
                   file.replacedByFile);
    } else {
      std::fputs(", \"replacedBy\": null}", out_);
    }
  }
  // Closes the files array and then the object that disk() opened.
  std::fprintf(out_, "%s]}", disk.fileCount == 0 ? "" : lineBreak(1));
}

void JsonReport::treeBegin(const DiskSurvey& disk, const file_systems::ListedDisk& tree) {
  endTracks(disk);
  const fat12::Volume& volume = disk.fileSystem.volume;
  std::fprintf(out_, ", \"fileSystem\": {\"name\": \"%s\", \"volumeFound\": %s",
               file_systems::nameOf(file_systems::FileSystem::Fat12).option,
               disk.fileSystem.volumeFound ? "true" : "false");
  // The geometry and label have meaning only when a volume was found; without one these keys are
  // left out, not written as null.
  if (disk.fileSystem.volumeFound) {
    std::fprintf(out_,
                 ", \"bytesPerSector\": %d, \"sectorsPerCluster\": %d, \"mediaByte\": %d, "
                 "\"parameterBlock\": %s, \"fatRead\": %s, \"label\": ",
                 volume.bytesPerSector, volume.sectorsPerCluster, volume.media,
                 volume.fromParameterBlock ? "true" : "false", tree.read ? "true" : "false");
    if (tree.label[0] == '\0') {
      std::fputs("null", out_);
    } else {
      writeString(out_, showName(tree.label, NameStyle::Json).text);
    }
  }
  std::fprintf(out_, "}, \"directory\": \"%s\", \"files\": [",
               tree.read ? "ok" : "unreadable");
  firstEntry_ = true;
}

void JsonReport::treeEntry(const TreeEntrySurvey& survey) {
  std::fprintf(out_, "%s%s{", firstEntry_ ? "" : ",", lineBreak(2));
  firstEntry_ = false;
  // A folder problem has no size, time or status, so it gets a short object of its own and returns
  // before the entry is looked at.
  if (survey.folderProblem) {
    std::fputs("\"kind\": \"folder-problem\", \"name\": ", out_);
    writeString(out_, shownFolderPath(survey.placed, NameStyle::Json));
    const ProblemWords words = wordsOf(survey.problem);
    std::fprintf(out_, ", \"code\": \"%s\", \"text\": ", words.code);
    writeString(out_, words.phrase);
    std::fputc('}', out_);
    return;
  }
  const TreeEntry& placed = *survey.placed;
  const file_systems::DiskEntry& entry = *placed.entry;
  std::fprintf(out_, "\"kind\": \"%s\", \"name\": ", entry.isFolder ? "folder" : "file");
  writeString(out_, shownTreePath(placed, NameStyle::Json));
  std::fputs(", ", out_);
  writeName(out_, "shortName", entry.name());
  std::fputs(", \"longName\": ", out_);
  if (entry.longName()[0] == '\0') {
    std::fputs("null", out_);
  } else {
    writeString(out_, entry.longName());
  }
  std::fprintf(out_, ", \"size\": %" PRId64 ", \"modified\": ", entry.size);
  if (entry.timeKnown) {
    // The time is written in the ISO 8601 form without a zone, as in 1994-03-05T10:20:30.
    const fat12::FileTime& t = entry.time;
    std::fprintf(out_, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", t.year, t.month, t.day, t.hour,
                 t.minute, t.second);
  } else {
    std::fputs("null", out_);
  }
  std::fputs(", \"attributes\": [", out_);
  // The words come out in the order of this table, whatever the order of the bits; bits not listed
  // here are left out. A file both read-only and archive gives those two words.
  const struct {
    unsigned char bit;
    const char* word;
  } kAttributes[] = {{fat12::DirectoryEntry::kReadOnly, "read-only"},
                     {fat12::DirectoryEntry::kHidden, "hidden"},
                     {fat12::DirectoryEntry::kSystem, "system"},
                     {fat12::DirectoryEntry::kArchive, "archive"}};
  const char* separator = "";
  for (const auto& attribute : kAttributes) {
    if ((entry.attributes & attribute.bit) == 0) continue;
    std::fprintf(out_, "%s\"%s\"", separator, attribute.word);
    separator = ", ";
  }
  std::fprintf(out_, "], \"bytesReadable\": %" PRId64 ", \"status\": \"%s\", \"stop\": ",
               survey.run.delivered, wordsOf(survey.status).word);
  if (survey.run.whole()) {
    std::fputs("null", out_);
  } else {
    const ProblemWords words = wordsOf(survey.run.stop);
    std::fprintf(out_, "{\"cluster\": %d, \"code\": \"%s\", \"text\": ", survey.run.cluster,
                 words.code);
    writeString(out_, words.phrase);
    std::fputc('}', out_);
  }
  std::fputs(", \"warnings\": [", out_);
  separator = "";
  if (survey.run.longerThanSize) {
    std::fputs("{\"code\": \"chain-past-size\", \"text\": \"its chain goes on past its size\"}",
               out_);
    separator = ", ";
  }
  if (entry.sharesACluster) {
    std::fprintf(out_,
                 "%s{\"code\": \"cluster-shared\", \"text\": \"a cluster of it is another "
                 "file's too\"}",
                 separator);
  }
  std::fputs("], \"path\": ", out_);
  // Shared by all entries and overwritten by the next, so the path must be written out before
  // another is composed.
  static char path[kTreePathCapacity];
  composeWrittenPath(placed, survey.diskLabel, path);
  writeString(out_, path);
  std::fputc('}', out_);
}

// Closes the files array and the disk's object, as the end of files() does. The totals are not
// written.
void JsonReport::treeEnd(const DiskSurvey&, const TreeTotals&) {
  std::fprintf(out_, "%s]}", firstEntry_ ? "" : lineBreak(1));
}

void JsonReport::writeWarnings(const Warnings& warnings) {
  std::fputs(", \"warnings\": [", out_);
  for (int32_t k = 0; k < warnings.count; ++k) {
    std::fprintf(out_, "%s{\"code\": \"%s\", \"text\": ", k == 0 ? "" : ", ",
                 warnings.items[k].code);
    writeString(out_, warnings.items[k].text);
    std::fputc('}', out_);
  }
  std::fputc(']', out_);
}

void JsonReport::endImage(const Warnings& warnings, Verdict verdict) {
  std::fprintf(out_, "%s]", firstDisk_ ? "" : lineBreak(0));
  // A report for d88extract goes on through repeated disks, so it has no such key. Otherwise a
  // negative first disk means that none was found again.
  if (reportFor_ == ReportFor::D88Extract) {
    if (foundAgain_.first < 0) {
      std::fputs(", \"foundAgain\": null", out_);
    } else {
      std::fprintf(out_,
                   ", \"foundAgain\": {\"disks\": [%d, %d], \"sameAs\": [%d, %d]}",
                   foundAgain_.first, foundAgain_.last, foundAgain_.firstSame,
                   foundAgain_.lastSame);
    }
  }
  writeWarnings(warnings);
  // Damaged and DamagedFiles both become damaged here. For a file that is no image, the verdict is
  // the same word as the code of its warning.
  const char* word = verdict == Verdict::Sound    ? "sound"
                     : verdict == Verdict::NotD88 ? kNotD88Code
                                                  : "damaged";
  std::fprintf(out_, ", \"verdict\": \"%s\"}\n", word);
}

}  // namespace d88::info
