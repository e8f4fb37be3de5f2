// d88 info: what it shows of a table of images, as text and as JSON, and that it agrees with what
// d88extract does with the same images.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_system_builder.h"
#include "json_schema.h"
#include "json_value.h"
#include "platform_probe.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::concat;
using support::DiskBuilder;
using support::FileSystemDisk;
using support::JsonValue;
using support::pattern;
using support::ProcessResult;
using support::runProcess;
using support::textLines;


// ソフト holds the byte 0x5C, which Windows reads as a backslash unless its code page is 932.
bool softwareNameRefused() { return !support::kPosix && !support::isLeadByteHere(0x83); }

// A document d88 info wrote, parsed, and checked against the schema of its version.
std::optional<JsonValue> infoDocument(const std::string& output, std::string& error) {
  // A parse failure returns an empty optional with the reason in `error`; a document that parses
  // but misses the schema is still returned, and only records a test failure. So callers test
  // has_value() for the first kind alone.
  std::optional<JsonValue> document = support::parseJson(output, error);
  if (!document) return document;
  // The schema is read and parsed once per process, on the first call that gets this far, and one
  // schema serves documents of version 1 and version 3 alike. If it cannot be parsed, the failure
  // is recorded in that first test only, and an empty JsonValue is kept for the calls that follow.
  static const JsonValue schema = [] {
    std::string schemaError;
    const std::optional<JsonValue> parsed =
        support::parseJson(support::readWholeFile(support::nativePath(INFO_SCHEMA_PATH)),
                           schemaError);
    EXPECT_TRUE(parsed.has_value()) << "the schema: " << schemaError;
    return parsed.value_or(JsonValue());
  }();
  // The output is printed with the misfit, as the path of the offending member alone would not
  // show which image or options led to it.
  std::string misfit;
  EXPECT_TRUE(support::fitsSchema(*document, schema, misfit)) << misfit << "\n" << output;
  return document;
}

// The first row of infoCases() holds the full text for this image: 31,152 bytes for 7 tracks, then
// 39,856 for 9. Replacing the sample means rewriting that row.
Bytes sample() {
  const std::string bytes = support::readWholeFile(support::nativePath(SAMPLE_IMAGE_PATH));
  return Bytes(bytes.begin(), bytes.end());
}

// The standard fixes the sequence std::mt19937 gives for a seed, so a seed names the same image on
// every platform. Each byte is the low 8 bits of one 32-bit draw. Drawing through a distribution
// instead would make the bytes depend on the library.
Bytes randomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// A file whose fourth sector is missing: 763 of its 2,000 bytes can be read.
Bytes damagedFile() {
  // The file starts at sector 1 of track 4 with a 5-byte header before its data, so the sectors in
  // front of the gap give 256 - 5 + 256 + 256 = 763 bytes. The 0x9000 is what the listing shows
  // under MEMOFS.
  return FileSystemDisk().file({"LONG", 0, pattern(2000, 1), 0x9000}).removeSector(4, 4).build();
}

// Track 4: sector 3 twice, no sector 5, sector 7 with size code 2 and sector 8 of 128 bytes.
Bytes craftedTrack() {
  support::Track track;
  // The list has 16 entries, as the repeated 3 makes up for the absent 5, so the record count
  // looks right and only the IDs give the faults away. The image takes 688 + 16 * 16 + 15 * 256 +
  // 128 = 4,912 bytes, which the table's row expects.
  for (const int R : {1, 2, 3, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
    support::SectorRecord record;
    // Track 4 is cylinder 2, head 0. With another value the records would be reported as those of
    // another cylinder, and the sectors as missing.
    record.C = 2;
    record.R = static_cast<uint8_t>(R);
    // Sector 7 claims size code 2 but still holds 256 bytes, while sector 8 claims code 1 and
    // holds 128. That keeps the two complaints apart: each sector must draw one of them and not
    // the other.
    record.N = R == 7 ? 2 : 1;
    record.sectorCount = 16;
    record.data = Bytes(R == 8 ? 128 : 256, static_cast<uint8_t>(R));
    track.push_back(record);
  }
  return DiskBuilder().name("CRAFTED").mediaType(0x20).track(4, track).build();
}

// Track 4 holds `records` records with the IDs that id(k) gives for the kth, each with that
// sector count and 256 bytes of data; every other track is absent.
Bytes trackOfRecords(int records, const std::function<support::SectorRecord(int k)>& id) {
  // Each record takes 16 bytes of header and 256 of data, so the image is 688 + 272 * records
  // bytes: 279,216 for 1,024 records and 279,488 for 1,025. The expected texts of the table depend
  // on this sum.
  support::Track track;
  for (int k = 0; k < records; ++k) {
    support::SectorRecord record = id(k);
    // The count goes into a 16-bit field, so `records` must stay at or below 65,535; a larger
    // number would wrap and disagree with the track that was built.
    record.sectorCount = static_cast<uint16_t>(records);
    // The fill byte wraps at 256, so record 300 is filled with 44. It tells neighbouring records
    // apart but does not identify one on a long track.
    record.data = Bytes(256, static_cast<uint8_t>(k));
    track.push_back(record);
  }
  return DiskBuilder().name("MANY").track(4, track).build();
}

// H, N and the other fields keep the defaults of SectorRecord, which the listings show as H0 N1. R
// is cut to 8 bits, so 2 * k + 1 in the 40-record case, at most 79, fits.
support::SectorRecord sectorId(int C, int R) {
  support::SectorRecord record;
  record.C = static_cast<uint8_t>(C);
  record.R = static_cast<uint8_t>(R);
  return record;
}

// At 1,208 bytes the file is longer than a 688-byte disk header, so it cannot be turned down for
// its length alone, as the empty file is; its contents have to decide.
Bytes pngFile() {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const Bytes rest = randomBytes(1200, 7);
  png.insert(png.end(), rest.begin(), rest.end());
  return png;
}

// Two files, the second at the first sector of track 5, whose record is then changed: its data
// size set to 200 bytes, or the image cut 100 bytes into its data. Either way the file's header
// is read, and its run is not.
Bytes shortFirstSector(bool cutByTheEnd) {
  // A file placed at 2 starts on track 5 and one at 0 on track 4, two places to a track with 8
  // sectors each. GOOD therefore stays out of reach of what is done to track 5, and has to be
  // reported as ok beside the damaged PART.
  Bytes disk = FileSystemDisk()
                   .file({"GOOD", 0, pattern(10, 1)})
                   .file({"PART", 2, pattern(300, 2), 0xa000})
                   .build();
  // Only the two low bytes of the little-endian track entry are read. That is enough while the
  // offset stays below 65,536: with five full tracks before it, track 5 starts at 688 + 5 * 4,352
  // = 22,448.
  const size_t track5 = static_cast<size_t>(disk[support::kTrackTableOffset + 5 * 4]) |
                        static_cast<size_t>(disk[support::kTrackTableOffset + 5 * 4 + 1]) << 8;
  if (cutByTheEnd) {
    // The file ends at 22,448 + 16 + 100 = 22,564 while the header still claims 26,800 bytes,
    // hence the 4,236 bytes in the expected warning. The 100 bytes left include the file's own
    // header, which is why its size and offset can still be shown.
    disk.resize(track5 + support::kSectorHeaderSize + 100);
  } else {
    // Offset 14 of a sector record is its data size. The bytes themselves stay in place, so the
    // image keeps its length and gives no warning of running past the end; only the record's claim
    // changes.
    support::writeLe16(disk, track5 + 14, 200);
  }
  return disk;
}

// A file of 300 bytes at the first sector of track 5, the image cut 20 bytes into its second
// and last sector.
Bytes cutLastSector() {
  // The 300 bytes and the 5-byte header take 305 bytes, so the file needs all of sector 1 and 49
  // bytes of sector 2.
  Bytes disk = FileSystemDisk().file({"CUT", 2, pattern(300, 2)}).build();
  const size_t track5 = static_cast<size_t>(disk[support::kTrackTableOffset + 5 * 4]) |
                        static_cast<size_t>(disk[support::kTrackTableOffset + 5 * 4 + 1]) << 8;
  // What is kept is the first record whole, the header of the second and 20 bytes of its data.
  // Those 20 bytes count for nothing: the report says 251 bytes, the share of the first sector
  // alone. The file ends at 22,756, which is 4,044 short of the claimed 26,800.
  disk.resize(track5 + 2 * support::kSectorHeaderSize + 256 + 20);
  return disk;
}

// Three disks with a file SAME: whole on disk 0; on disk 1 at a first sector that is missing,
// so that nothing of it is written and it replaces nothing; on disk 2 of 10 bytes at a first
// sector of 200, which holds them all, so that it is written and replaces the first.
Bytes sameNameUnreadableAndSmall() {
  // The small file needs 10 + 5 = 15 bytes, far fewer than the 200 its first sector is set to
  // below. The same short sector that makes the 300-byte PART unreadable in shortFirstSector()
  // must therefore leave this one ok.
  Bytes small = FileSystemDisk().file({"SAME", 2, pattern(10, 3)}).build();
  const size_t track5 = static_cast<size_t>(small[support::kTrackTableOffset + 5 * 4]) |
                        static_cast<size_t>(small[support::kTrackTableOffset + 5 * 4 + 1]) << 8;
  support::writeLe16(small, track5 + 14, 200);
  // The three sizes, 20, 30 and 10 bytes, differ so that the size on the host shows whose bytes
  // ended up under the name. The expected text has disk 0 replaced by disk 2, passing over disk 1.
  return concat({FileSystemDisk().file({"SAME", 0, pattern(20, 1)}).build(),
                 FileSystemDisk().file({"SAME", 2, pattern(30, 2)}).removeSector(5, 1).build(),
                 small});
}

// One row of the table that the InfoTest tests run through. The image is a function rather than
// bytes, so that it is built anew in each test that uses the row.
struct InfoCase {
  const char* what;
  std::function<Bytes()> image;
  std::vector<std::string> arguments;
  // A text that starts with ": " is compared from the first ": " of the output on, which takes in
  // the end of the line with the image's path. The tests that compare with the extractors run for
  // a row with an empty text too.
  std::string expected;  // the whole text output after the first line; empty: not compared
  // The exit status of d88 info with --as-d88extract; a negative value leaves it unchecked, for
  // rows whose outcome hangs on the host or on random content.
  int status;
};

// GoogleTest finds this overload by the argument's namespace, so it must stay in the same
// namespace as InfoCase. Without it a failing case would be printed as a dump of the struct's
// bytes.
void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.what; }

// Each row is run by four tests: the text, the JSON against the text, and the comparisons with
// d88extract and d88 extract. A new row therefore has to hold for all four, not only for the text
// given with it. The tests are named by position, so a row put in the middle renames those after
// it.
std::vector<InfoCase> infoCases() {
  return {
      {"the sample",
       sample,
       {},
       "disk 0 at offset 0: 31152 bytes, \"SAMPLE DISK 1\", 2D, not write-protected, 7 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  README       04     01    45   0000 ok\n"
       "  BYTES        05     01     4   c000 ok\n"
       "  SHORT        06     01   256   8000 ok\n"
       "  3 files, 305 of 305 bytes readable: all ok\n"
       "disk 1 at offset 31152: 39856 bytes, \"SAMPLE DISK 2\", 2D, not write-protected, 9 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  LONG         04     09  2816   9000 ok\n"
       "  " +
           std::string("データ") +
           "       07     01    22   0000 ok\n"
           "  " +
           "ソフト" + "       08     01    35   e000 " +
           (softwareNameRefused() ? "not written: name refused\n"
                                    "  3 files, 2873 of 2873 bytes readable: 2 ok, 1 not written\n"
                                  : "ok\n"
                                    "  3 files, 2873 of 2873 bytes readable: all ok\n"),
       softwareNameRefused() ? 2 : 0},
      {"two disks with the same file name",
       [] {
         // The first disk has five tracks and so ends at 22,448, where the second must start. Both
         // files read whole, yet the status is 2: under d88extract's rules one file lost its bytes
         // to another of the same name.
         return concat({FileSystemDisk().file({"SAME", 0, pattern(300, 1)}).build(),
                        FileSystemDisk().file({"SAME", 2, pattern(20, 2)}).build()});
       },
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  SAME         04     01   300   0000 ok, replaced by disk 1 entry 0\n"
       "  1 file, 300 of 300 bytes readable, 1 replaced: 1 ok\n"
       "disk 1 at offset 22448: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  SAME         05     01    20   0000 ok\n"
       "  1 file, 20 of 20 bytes readable: all ok\n",
       2},
      {"a damaged file",
       damagedFile,
       {},
       "disk 0 at offset 0: 22176 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  LONG         04     01  2000   9000 short: 763 of 2000 bytes; sector 4 is missing from "
       "track 04\n"
       "  1 file, 763 of 2000 bytes readable: 1 short\n",
       2},
      {"a missing first sector",
       [] {
         // entry() writes only the directory entry, so tracks(6) is needed to make track 5 exist
         // before its first sector is taken out. A file's size and memory offset stand in that
         // first sector, which is why the listing can give only dashes and count the size as
         // unknown.
         return FileSystemDisk()
             .file({"GOOD", 0, pattern(10, 1)})
             .entry(support::directoryEntry("LOST", 2))
             .tracks(6)
             .removeSector(5, 1)
             .build();
       },
       {},
       "disk 0 at offset 0: 26528 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  GOOD         04     01    10   0000 ok\n"
       "  LOST         05     01     -      - unreadable; sector 1 is missing from track 05\n"
       "  2 files, 10 of 10 bytes readable, 1 of unknown size: 1 ok, 1 unreadable\n",
       2},
      {"a first sector of 200 bytes",
       [] { return shortFirstSector(false); },
       {},
       "disk 0 at offset 0: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  GOOD         04     01    10   0000 ok\n"
       "  PART         05     01   300   a000 unreadable; sector 1 of track 05 holds 200 bytes, "
       "not 256\n"
       "  2 files, 10 of 310 bytes readable: 1 ok, 1 unreadable\n",
       2},
      {"a first sector cut by the end of the image",
       [] { return shortFirstSector(true); },
       {},
       "disk 0 at offset 0: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  warning: it runs 4236 bytes past the end of the file\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  GOOD         04     01    10   0000 ok\n"
       "  PART         05     01   300   a000 unreadable; the image ends inside sector 1 of track "
       "05\n"
       "  2 files, 10 of 310 bytes readable: 1 ok, 1 unreadable\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"a file of one name that cannot be read and one that fits a short first sector",
       sameNameUnreadableAndSmall,
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  SAME         04     01    20   0000 ok, replaced by disk 2 entry 0\n"
       "  1 file, 20 of 20 bytes readable, 1 replaced: 1 ok\n"
       "disk 1 at offset 22448: 26528 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  SAME         05     01     -      - unreadable; sector 1 is missing from track 05\n"
       "  1 file, 0 of 0 bytes readable, 1 of unknown size: 1 unreadable\n"
       "disk 2 at offset 48976: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  SAME         05     01    10   0000 ok\n"
       "  1 file, 10 of 10 bytes readable: all ok\n",
       2},
      {"a last sector cut by the end of the image",
       cutLastSector,
       {},
       "disk 0 at offset 0: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  warning: it runs 4044 bytes past the end of the file\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  CUT          05     01   300   0000 short: 251 of 300 bytes; the image ends inside "
       "sector 2 of track 05\n"
       "  1 file, 251 of 300 bytes readable: 1 short\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"a disk of every media byte, the unknown one first",
       [] {
         // Each disk is a bare 688-byte header, so the offsets are multiples of 688. The unknown
         // type comes first to show that its warning does not stop the scan from describing the
         // five disks behind it.
         std::vector<Bytes> disks;
         for (const uint8_t media : {0x50, 0x00, 0x10, 0x20, 0x30, 0x40}) {
           disks.push_back(DiskBuilder().mediaType(media).build());
         }
         return concat(disks);
       },
       {},
       "disk 0 at offset 0: 688 bytes, \"\", 0x50, not write-protected, 0 tracks\n"
       "  warning: its media byte 0x50 is no known type\n"
       "  no directory: blank or another file system\n"
       "disk 1 at offset 688: 688 bytes, \"\", 2D, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n"
       "disk 2 at offset 1376: 688 bytes, \"\", 2DD, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n"
       "disk 3 at offset 2064: 688 bytes, \"\", 2HD, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n"
       "disk 4 at offset 2752: 688 bytes, \"\", 1D, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n"
       "disk 5 at offset 3440: 688 bytes, \"\", 1DD, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"a blank disk",
       [] { return DiskBuilder().name("BLANK").mediaType(0x10).build(); },
       {},
       "disk 0 at offset 0: 688 bytes, \"BLANK\", 2DD, not write-protected, 0 tracks\n"
       "  no directory: blank or another file system\n",
       0},
      {"a disk of random bytes",
       [] {
         // The size field at 0x1C is set to the real length, so the size the header claims is not
         // what gives the image away. No text or status is expected; the row is there for the
         // checks that hold for whatever the bytes look like, such as an empty standard error.
         Bytes disk = randomBytes(20000, 3);
         support::writeLe32(disk, 0x1C, 20000);
         return disk;
       },
       {},
       "",
       -1},
      {"an empty file",
       [] { return Bytes(); },
       {},
       ": not a D88 image: the file holds 0 bytes, fewer than a 688-byte disk header\n"
       "this does not look like a D88 image\n",
       2},
      {"a file that is no D88 image", pngFile, {}, "", 2},
      {"a text file",
       [] {
         // Every header field reads as the letter x, 0x78. The size becomes 0x78787878 =
         // 2,021,161,080, which passes the file's end by 2,021,159,080 bytes, and the nonzero
         // write-protect byte makes the disk write-protected.
         const std::string text(2000, 'x');
         return Bytes(text.begin(), text.end());
       },
       {},
       // For d88extract, which walks every disk whatever its header claims, the disks are
       // described too.
       ": not a D88 image: its first disk header claims 2,021,161,080 bytes in a file of 2,000\n"
       "disk 0 at offset 0: 2021161080 bytes, \"xxxxxxxxxxxxxxxx\", 0x78, write-protected, 164 "
       "tracks\n"
       "  warning: it runs 2021159080 bytes past the end of the file\n"
       "  warning: its media byte 0x78 is no known type\n"
       "  warning: 163 track entries point into its header or where another track starts\n"
       "  warning: no sector record stands behind its track table\n"
       "  no directory: blank or another file system\n"
       "this does not look like a D88 image\n",
       2},
      // Damaged headers with files that can be read: an image, with its warnings.
      {"a negative track entry beside a file",
       [] {
         // Entry 100 belongs to a track the disk does not have, so the bad value hides no data:
         // the five tracks are still counted and the file on track 4 stays ok. The status is 2
         // because of the warning alone.
         Bytes disk = FileSystemDisk().file({"A", 0, {1}}).build();
         support::writeLe32(disk, support::kTrackTableOffset + 4 * 100, -5);
         return disk;
       },
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  warning: 1 track entries point outside the disk\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  A            04     01     1   0000 ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"a track entry beyond the disk beside a file",
       [] {
         // The same damage at the other end of the range: the entry points 1,000 bytes past the
         // disk's size instead of before its start. Both are expected to give the same warning.
         Bytes disk = FileSystemDisk().file({"A", 0, {1}}).build();
         support::writeLe32(disk, support::kTrackTableOffset + 4 * 100,
                            static_cast<int32_t>(disk.size()) + 1000);
         return disk;
       },
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  warning: 1 track entries point outside the disk\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  A            04     01     1   0000 ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "the image is damaged: see the warnings above\n",
       2},
      // Files cut short with no warning: d88extract meets no damage of the image.
      {"a short file and an unreadable one, no warning",
       [] {
         // Two records of 272 bytes are gone, so the disk is 26,800 - 544 = 26,256 bytes and its
         // header agrees with the file. Nothing is wrong with the image's structure; the files
         // alone make the status 2.
         return FileSystemDisk()
             .file({"LONG", 0, pattern(2000, 1)})
             .file({"GONE", 2, {1}})
             .removeSector(4, 4)
             .removeSector(5, 1)
             .build();
       },
       {},
       "disk 0 at offset 0: 26256 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  LONG         04     01  2000   0000 short: 763 of 2000 bytes; sector 4 is missing from "
       "track 04\n"
       "  GONE         05     01     -      - unreadable; sector 1 is missing from track 05\n"
       "  2 files, 763 of 2000 bytes readable, 1 of unknown size: 1 short, 1 unreadable\n",
       2},
      {"688 zero bytes", [] { return Bytes(688, 0); }, {}, "", 2},
      {"a last disk cut by the end of the file",
       [] {
         // The missing 100 bytes come from the last sector of track 4. File A needs only sector 1
         // of that track, so it is read whole although the image draws a warning.
         const Bytes disk = FileSystemDisk().file({"A", 0, {1}}).build();
         return Bytes(disk.begin(), disk.end() - 100);
       },
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  warning: it runs 100 bytes past the end of the file\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  A            04     01     1   0000 ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"bytes after the last disk",
       [] {
         // 300 bytes are fewer than the 688 of a disk header, so they cannot be another disk and
         // are reported as left over.
         return concat({FileSystemDisk().file({"A", 0, {1}}).build(), Bytes(300, 0)});
       },
       {},
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "  A            04     01     1   0000 ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "warning: 300 bytes after the last disk are never read\n"
       "the image is damaged: see the warnings above\n",
       2},
      {"65 disks",
       [] {
         // One disk more than the 64 the scan goes through. The text is not compared;
         // WarningsCarryStableCodesAndAVerdict checks the code of the warning this gives.
         const Bytes blank = DiskBuilder().build();
         return concat(std::vector<Bytes>(65, blank));
       },
       {},
       "",
       2},
      // Bytes that code page 932 or 1252 has no character for: the system's open takes them as
      // it takes the others, and so must the look at what stands under them.
      {"names of bytes a code page has no character for",
       [] {
         // The places 0 to 3 are the two halves of tracks 4 and 5, so the four one-byte files do
         // not overlap. Status 0 says that none of the names may be refused, on whichever host the
         // test runs.
         return FileSystemDisk()
             .file({"A\xA0", 0, {1}})
             .file({"\xFDX", 1, {2}})
             .file({"\xFE\xFF", 2, {3}})
             .file({"\x8D\x90", 3, {4}})
             .build();
       },
       {},
       "",
       0},
      // Letters beyond ASCII in either case, which Windows takes for one name: full-width Latin,
      // Greek, Cyrillic, Roman numerals (ａＡ αΑ дД ⅰⅠ in code page 932).
      {"names that differ only in the case of letters beyond ASCII",
       [] {
         // In each pair the first file holds one byte and the second two, so the sizes on the host
         // show which of them was written last. Where the system tells the names apart there are
         // eight files and no replacement; where it does not, the later entry of a pair replaces
         // the earlier. The status differs accordingly and is left open.
         return FileSystemDisk()
             .file({"\x82\x81", 0, {1}})
             .file({"\x82\x60", 1, {2, 2}})
             .file({"\x83\xBF", 2, {3}})
             .file({"\x83\x9F", 3, {4, 4}})
             .file({"\x84\x74", 4, {5}})
             .file({"\x84\x44", 5, {6, 6}})
             .file({"\xFA\x40", 6, {7}})
             .file({"\x87\x54", 7, {8, 8}})
             .build();
       },
       {},
       "",
       -1},
      {"a refused name",
       [] {
         // The name that starts with a space is refused, but its sectors are sound. Its two bytes
         // are therefore counted as readable, 3 of 3 in total, while the file is counted as not
         // written and makes the status 2.
         return FileSystemDisk().file({" X", 0, {1, 2}}).file({"OK", 2, {3}}).build();
       },
       {},
       "disk 0 at offset 0: 26800 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS STATUS\n"
       "               04     01     2   0000 not written: name refused\n"
       "  OK           05     01     1   0000 ok\n"
       "  2 files, 3 of 3 bytes readable: 1 ok, 1 not written\n",
       2},
      {"a crafted track with sectors repeated and missing",
       craftedTrack,
       {"--sectors"},
       "disk 0 at offset 0: 4912 bytes, \"CRAFTED\", 2HD, not write-protected, 1 track\n"
       "  track 04 (cylinder 2, head 0): 16 records, C2 H0 N1 R1-3 C2 H0 N1 R3-4 C2 H0 N1 R6 "
       "C2 H0 N2 R7 C2 H0 N1 R8-16; sector 5 missing; sector 3 repeated; sector 7 with a size "
       "code other than 1; sector 8 not holding 256 bytes\n"
       "  tracks 00-03 absent: no entry\n"
       "  tracks 05-a3 absent: no entry\n"
       "  no directory: blank or another file system\n",
       0},
      // Every record of the walk counts, however many stand before the sectors.
      {"1,100 records of another cylinder before the sectors",
       [] {
         // Records 0 to 1,099 are all C9 R1, and records 1,100 to 1,115 are sectors 1 to 16 of the
         // right cylinder. If the walk stopped early, the report would call those sixteen missing;
         // instead it must name only the 1,100 strangers.
         return trackOfRecords(1116, [](int k) {
           return k < 1100 ? sectorId(9, 1) : sectorId(2, k - 1100 + 1);
         });
       },
       {"--sectors"},
       "disk 0 at offset 0: 304240 bytes, \"MANY\", 2D, not write-protected, 1 track\n"
       "  track 04 (cylinder 2, head 0): 1116 records, C9 H0 N1 R1 x1100 C2 H0 N1 R1-16; "
       "1100 records of another cylinder or head\n"
       "  tracks 00-03 absent: no entry\n"
       "  tracks 05-a3 absent: no entry\n"
       "  no directory: blank or another file system\n",
       0},
      {"exactly 1,024 records",
       [] { return trackOfRecords(1024, [](int k) { return sectorId(2, k % 16 + 1); }); },
       {"--sectors"},
       "disk 0 at offset 0: 279216 bytes, \"MANY\", 2D, not write-protected, 1 track\n"
       "  track 04 (cylinder 2, head 0): 1024 records, C2 H0 N1 R1-16 x64; sectors 1-16 repeated\n"
       "  tracks 00-03 absent: no entry\n"
       "  tracks 05-a3 absent: no entry\n"
       "  no directory: blank or another file system\n",
       0},
      {"1,025 records",
       [] { return trackOfRecords(1025, [](int k) { return sectorId(2, k % 16 + 1); }); },
       {"--sectors"},
       "disk 0 at offset 0: 279488 bytes, \"MANY\", 2D, not write-protected, 1 track\n"
       "  track 04 (cylinder 2, head 0): 1025 records, C2 H0 N1 R1-16 x64 C2 H0 N1 R1; "
       "sectors 1-16 repeated\n"
       "  tracks 00-03 absent: no entry\n"
       "  tracks 05-a3 absent: no entry\n"
       "  no directory: blank or another file system\n",
       0},
      {"more runs of IDs than are shown",
       [] { return trackOfRecords(40, [](int k) { return sectorId(2, 2 * k + 1); }); },
       {"--sectors"},
       "disk 0 at offset 0: 11568 bytes, \"MANY\", 2D, not write-protected, 1 track\n"
       "  track 04 (cylinder 2, head 0): 40 records, "
       "C2 H0 N1 R1 C2 H0 N1 R3 C2 H0 N1 R5 C2 H0 N1 R7 C2 H0 N1 R9 "
       "C2 H0 N1 R11 C2 H0 N1 R13 C2 H0 N1 R15 C2 H0 N1 R17 C2 H0 N1 R19 "
       "C2 H0 N1 R21 C2 H0 N1 R23 C2 H0 N1 R25 C2 H0 N1 R27 C2 H0 N1 R29 "
       "C2 H0 N1 R31 C2 H0 N1 R33 C2 H0 N1 R35 C2 H0 N1 R37 C2 H0 N1 R39 "
       "C2 H0 N1 R41 C2 H0 N1 R43 C2 H0 N1 R45 C2 H0 N1 R47 C2 H0 N1 R49 "
       "C2 H0 N1 R51 C2 H0 N1 R53 C2 H0 N1 R55 C2 H0 N1 R57 C2 H0 N1 R59 "
       "C2 H0 N1 R61 C2 H0 N1 R63"
       " ... and 8 more records; sectors 2, 4, 6, 8, 10, 12, 14, 16 missing; sector numbers "
       "17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, "
       "61, 63, 65, 67, 69, 71, 73, 75, 77, 79 outside 1-16\n"
       "  tracks 00-03 absent: no entry\n"
       "  tracks 05-a3 absent: no entry\n"
       "  no directory: blank or another file system\n",
       0},
  };
}

// Runs the table's rows against the built programs. info() and json() here hide or wrap the
// fixture's own info(), which judges for d88 extract; a test that needs that judgement has to call
// ToolRunTest::info by its full name.
class InfoTest : public support::ToolRunTest, public ::testing::WithParamInterface<InfoCase> {
 protected:
  // d88 info as it judges what d88extract makes of the image here, which the table's texts show.
  ProcessResult info(const Bytes& image, std::vector<std::string> arguments = {}) {
    // The option goes in front of the row's own arguments, so that nothing among them, such as a
    // "--", could turn it into a file name. Calling the base class by name is needed, as the plain
    // name would call this method again.
    arguments.insert(arguments.begin(), "--as-d88extract");
    return ToolRunTest::info(image, arguments);
  }

  // The document, parsed, after a check of its shape: every member the scripts may rely on,
  // with the kind of value it must have. Version 1 judges for d88extract, version 3 for
  // d88 extract.
  JsonValue json(const Bytes& image, const std::vector<std::string>& arguments, int version = 1) {
    // The version decides which judgement is asked for: 1 goes through info() above, with
    // --as-d88extract, and another value through the fixture's info() without it. checkShape()
    // then confirms that the document carries that version.
    std::vector<std::string> withJson = arguments;
    withJson.push_back("--json");
    const ProcessResult result =
        version == 1 ? info(image, withJson) : ToolRunTest::info(image, withJson);
    std::string error;
    const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
    EXPECT_TRUE(document.has_value()) << error << "\n" << result.standardOutput;
    // Failures are recorded with EXPECT, because ASSERT cannot be used in a function that returns
    // a value. The caller gets an empty document, whose lists are empty, and goes on to fail its
    // own comparisons.
    if (!document) return {};
    checkShape(*document, version);
    return *document;
  }

  // Returns void so that ASSERT can stop it where a list is no list; that ends this check but not
  // the calling test. It complements the schema check in infoDocument() with rules between
  // members, such as which status allows an unknown size.
  static void checkShape(const JsonValue& document, int version) {
    using Kind = JsonValue::Kind;
    EXPECT_EQ(document["version"].integer(), version);
    EXPECT_EQ(document["image"].kind, Kind::String);
    const std::string verdict = document["verdict"].text;
    EXPECT_TRUE(verdict == "sound" || verdict == "damaged" || verdict == "not-a-d88-image")
        << verdict;
    // Used for the image's warnings and for each disk's. An ASSERT in it leaves only the lambda,
    // so the rest of the document is still checked.
    const auto checkWarnings = [](const JsonValue& warnings) {
      ASSERT_EQ(warnings.kind, Kind::Array);
      for (const JsonValue& warning : warnings.items) {
        EXPECT_EQ(warning["code"].kind, Kind::String);
        EXPECT_EQ(warning["text"].kind, Kind::String);
      }
    };
    checkWarnings(document["warnings"]);
    ASSERT_EQ(document["disks"].kind, Kind::Array);
    for (const JsonValue& disk : document["disks"].items) {
      for (const char* key : {"index", "offset", "size", "mediaType", "tracksPresent"}) {
        EXPECT_EQ(disk[key].kind, Kind::Number) << key;
      }
      for (const char* key : {"name", "nameBytes", "media", "directory"}) {
        EXPECT_EQ(disk[key].kind, Kind::String) << key;
      }
      EXPECT_EQ(disk["writeProtected"].kind, Kind::Boolean);
      // The media type is given under two names, and they must not drift apart.
      EXPECT_EQ(disk["mediaByte"].integer(), disk["mediaType"].integer());
      checkWarnings(disk["warnings"]);
      EXPECT_EQ(disk["tracks"].kind, Kind::Array);  // empty without --sectors
      ASSERT_EQ(disk["files"].kind, Kind::Array);
      for (const JsonValue& file : disk["files"].items) {
        for (const char* key : {"track", "sector", "bytesReadable"}) {
          EXPECT_EQ(file[key].kind, Kind::Number) << key;
        }
        // Unknown only where nothing of the first sector was read, so that the file is
        // unreadable; known where d88extract lists a header (AgreesWithWhatD88extractDoes).
        for (const char* key : {"size", "memoryOffset"}) {
          // This adds the condition the schema line below does not have: null is a legal value,
          // but for an unreadable file alone. A short file has lost data and not its header, so
          // its size must be a number.
          if (file["status"].text != "unreadable") {
            EXPECT_EQ(file[key].kind, Kind::Number) << key;
          }
          EXPECT_TRUE(file[key].kind == Kind::Number || file[key].kind == Kind::Null) << key;
        }
        for (const char* key : {"name", "nameBytes", "status"}) {
          EXPECT_EQ(file[key].kind, Kind::String) << key;
        }
      }
    }
  }

  // Turns the nameBytes member back into the name as it stands in the directory: "4142" gives
  // "AB", and "8366" gives the two bytes of one Japanese character. An empty string gives an empty
  // name, and a last digit without a partner is dropped.
  static std::string bytesOfHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
  }
};

TEST_P(InfoTest, ShowsTheImage) {
  const InfoCase& c = GetParam();
  const ProcessResult result = info(c.image(), c.arguments);
  // The first line holds the image's path, which differs from run to run, so it is split off with
  // its line end and the rest is compared exactly. Without a line end, npos + 1 is 0 and the first
  // line comes out empty, which the next check reports. Searching for a colon and a space skips
  // the colon of a Windows drive.
  const std::string firstLine =
      result.standardOutput.substr(0, result.standardOutput.find('\n') + 1);
  EXPECT_NE(firstLine.find(": "), std::string::npos) << firstLine;
  // Expected lines that start with ": " take the first line's end in too.
  if (c.expected.rfind(": ", 0) == 0) {
    EXPECT_EQ(result.standardOutput.substr(firstLine.find(": ")), textLines(c.expected));
  } else if (!c.expected.empty()) {
    EXPECT_EQ(result.standardOutput.substr(firstLine.size()), textLines(c.expected));
  }
  // The status is compared apart from the text, so rows without an expected text can still fix it.
  if (c.status >= 0) {
    EXPECT_EQ(result.exitStatus, c.status);
  }
  EXPECT_EQ(result.standardError, "");
  // It only reads: nothing appears where it runs.
  EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_P(InfoTest, TheJsonDocumentSaysWhatTheTextSays) {
  // Both forms are made from the same bytes with the same options, and the text is searched for
  // what each JSON member should look like in it. Each search covers the whole output, so this
  // shows that a line exists, not that it stands under the right disk.
  const InfoCase& c = GetParam();
  const Bytes image = c.image();
  const JsonValue document = json(image, c.arguments);
  const ProcessResult text = info(image, c.arguments);
  const std::string& lines = text.standardOutput;

  const auto& disks = document["disks"].items;
  for (const JsonValue& disk : disks) {
    // snprintf cuts what does not fit instead of writing past the array; the longest case, the
    // text file with its size of 2,021,161,080, stays well within 96 characters.
    char header[96];
    std::snprintf(header, sizeof header, "disk %d at offset %d: %d bytes, ",
                  disk["index"].integer(), disk["offset"].integer(), disk["size"].integer());
    EXPECT_NE(lines.find(header), std::string::npos) << header;
    // The search covers the text of all disks together, so the disks of one image must agree: a
    // row that mixed a blank disk with one that has files would fail here even with a correct
    // report.
    EXPECT_EQ(disk["directory"].text == "unreadable",
              lines.find("no directory") != std::string::npos);
    for (const JsonValue& file : disk["files"].items) {
      char columns[64];
      // A file of unknown size has none in either.
      if (file["size"].kind == JsonValue::Kind::Null) {
        // Size and memory offset come from the same header, so they are unknown together, and the
        // text has a dash in both columns.
        EXPECT_EQ(file["memoryOffset"].kind, JsonValue::Kind::Null);
        std::snprintf(columns, sizeof columns, "    %02x     %02x     -      - ",
                      file["track"].integer(), file["sector"].integer());
      } else {
        // The widths and spaces are those of the text's columns, so a change of the layout has to
        // be made here too. A 2,000-byte file at sector 1 of track 4 with offset 0x9000 gives "
        // 04     01  2000   9000 ". The number base matters: the size is decimal, the rest
        // hexadecimal.
        std::snprintf(columns, sizeof columns, "    %02x     %02x %5d   %04x ",
                      file["track"].integer(), file["sector"].integer(), file["size"].integer(),
                      file["memoryOffset"].integer());
      }
      const std::string status = file["status"].text;
      // The status is the only word the two forms spell differently, with a hyphen in JSON. A
      // short file is matched by the start of its status, as the text goes on with the byte counts
      // and the reason.
      EXPECT_NE(lines.find(columns + std::string(status == "not-written" ? "not written" : status)),
                std::string::npos)
          << columns << status;
    }
  }
  // With no disk to compare, the text must at least say why there is none, and in the words that
  // belong to the verdict.
  if (disks.empty()) {
    EXPECT_NE(lines.find(document["verdict"].text == "not-a-d88-image" ? ": not a D88 image: "
                                                                        : "no disk"),
              std::string::npos);
  }
}

// d88extract on the same image: the same entries, sizes and places, a host file of
// bytesReadable bytes for every file it can read, none for one it cannot, and the same status.
TEST_P(InfoTest, AgreesWithWhatD88extractDoes) {
  const InfoCase& c = GetParam();
  const Bytes image = c.image();
  // The document has to be made before the extraction: with --as-d88extract, d88 info looks at
  // what already stands in the working folder, and the files d88extract writes would be part of
  // that. The row's own arguments are left out, as they only shape the report.
  const JsonValue document = json(image, {});
  const ProcessResult extraction = extract(image);

  // Points into `document`, which lives to the end of the test, and adds the place by which
  // replacedBy refers to an entry: the disk's index and the file's position within that disk,
  // counted from 0.
  struct Listed {
    const JsonValue* file;
    std::pair<int, int> place;  // disk, file
  };
  std::vector<Listed> files;
  for (const JsonValue& disk : document["disks"].items) {
    int k = 0;
    for (const JsonValue& file : disk["files"].items) {
      files.push_back({&file, {disk["index"].integer(), k++}});
    }
  }
  std::vector<std::string> lines;
  // Splits the listing at its line ends. Text after the last line end would not become a line, so
  // a listing broken off in the middle shows up as one line too few.
  for (size_t from = 0, to; (to = extraction.standardOutput.find('\n', from)) != std::string::npos;
       from = to + 1) {
    lines.push_back(extraction.standardOutput.substr(from, to - from));
  }
  // Must stop the test on a mismatch, because the loop below uses one index for both lists. The
  // same order in both is thereby checked as well.
  ASSERT_EQ(lines.size(), files.size());

  std::map<std::string, size_t> expectedSizes;
  bool everyFileOk = true;
  // A file a later entry replaces keeps its name, as the system keeps it, and takes the later
  // entry's bytes: the name each entry's bytes go under, by its place.
  std::map<std::pair<int, int>, std::string> goesUnder;
  // One pass in listing order is enough, because a file is replaced by a later entry: when the
  // loop reaches that entry, the name it inherits has already been noted in goesUnder.
  for (size_t i = 0; i < files.size(); ++i) {
    const JsonValue& file = *files[i].file;
    const std::string name = bytesOfHex(file["nameBytes"].text);
    char expectedLine[96];
    // d88extract lists the size in hexadecimal, unlike the text of d88 info. The name is taken
    // from nameBytes and not from the decoded name, as the listing sends the original bytes into a
    // file.
    std::snprintf(expectedLine, sizeof expectedLine,
                  "%-9s  TRACK:%02x SECTOR:%02x SIZE:%04x MEMOFS:%04x", name.c_str(),
                  file["track"].integer(), file["sector"].integer(), file["size"].integer(),
                  file["memoryOffset"].integer());
    lines[i] = support::withoutCarriageReturn(lines[i]);
    // The terminal shows control bytes as '?'; into a file the listing keeps them.
    EXPECT_EQ(lines[i], expectedLine);
    const std::string status = file["status"].text;
    const std::string under = goesUnder.count(files[i].place) ? goesUnder[files[i].place] : name;
    const JsonValue& replacedBy = file["replacedBy"];
    // A replaced file adds no expected size; it hands its host name on instead. With three entries
    // a, A and a on a host that ignores case, the first name passes to the second entry and from
    // there to the third, whose size is then the one expected under it.
    if (replacedBy.kind != JsonValue::Kind::Null) {
      goesUnder[{replacedBy["disk"].integer(), replacedBy["file"].integer()}] = under;
    } else if (status == "ok" || status == "short") {
      expectedSizes[under] = static_cast<size_t>(file["bytesReadable"].integer());
    }
    // A replaced file still has the status ok, so a replacement alone leaves d88extract's status
    // at 0. That is the case in which d88 info and d88extract part, handled at the end of the
    // test.
    everyFileOk = everyFileOk && status == "ok";
  }
  std::map<std::string, size_t> writtenSizes;
  for (const auto& [name, bytes] : workFiles()) writtenSizes[name] = bytes.size();
  // Comparing whole maps catches both kinds of error at once: a file that is missing or has the
  // wrong size, and one that should not be there.
  EXPECT_EQ(writtenSizes, expectedSizes);
  EXPECT_EQ(extraction.exitStatus, everyFileOk ? 0 : 2);
  // Its warnings make d88 info end with status 2 where d88extract may end with 0.
  bool sound = document["verdict"].text == "sound";
  for (const Listed& listed : files) {
    sound = sound && (*listed.file)["replacedBy"].kind == JsonValue::Kind::Null;
  }
  // This run meets the files just extracted. They are plain files that d88extract would simply
  // write over, so the status must be as it was for the empty folder.
  EXPECT_EQ(info(image).exitStatus, sound ? extraction.exitStatus : 2);
}

// d88 extract on the same image, into a new folder: a file at every path d88 info gives a file
// it can read, of bytesReadable bytes, and nothing else; the same status where no warning is
// given. The report is the same in every folder.
TEST_P(InfoTest, AgreesWithWhatD88ExtractWrites) {
  const InfoCase& c = GetParam();
  const Bytes image = c.image();
  // Without --as-d88extract the document has version 3 and gives each file a path.
  const JsonValue document = json(image, {}, 3);
  std::map<std::string, size_t> expectedSizes;
  bool everyFileOk = true;
  for (const JsonValue& disk : document["disks"].items) {
    for (const JsonValue& file : disk["files"].items) {
      const std::string status = file["status"].text;
      // The status not-written is not allowed here: a name the host refuses is escaped and
      // written, so only damage to the data may keep a file from being whole.
      EXPECT_TRUE(status == "ok" || status == "short" || status == "unreadable") << status;
      everyFileOk = everyFileOk && status == "ok";
      // A null path means that nothing is written for the entry, as for one with no readable first
      // sector. Such an entry has already counted against everyFileOk above.
      if (file["path"].kind == JsonValue::Kind::Null || status == "unreadable") continue;
      // The paths in the report are relative to the output folder, while the walk below starts one
      // level higher, so "out/" makes the two comparable.
      expectedSizes["out/" + file["path"].text] =
          static_cast<size_t>(file["bytesReadable"].integer());
    }
  }
  const ProcessResult extraction = runD88({"extract", "-q", "-C", "out", imagePath(image)});
  const ProcessResult here = ToolRunTest::info(image);
  // The two commands answer differently for a file that is no image: for extraction it is a
  // failure with status 1, for the report a finding with status 2. The comparison of files ends
  // here, as there is no tree to compare.
  if (document["verdict"].text == "not-a-d88-image") {
    EXPECT_EQ(extraction.exitStatus, 1);
    EXPECT_EQ(here.exitStatus, 2);
    return;
  }
  std::map<std::string, size_t> writtenSizes;
  for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
    // The walk also yields the folders made for the disks; those are skipped, as the report names
    // files only.
    if (!entry.is_regular_file()) continue;
    // generic_u8string gives forward slashes and UTF-8 on Windows as well, the form in which the
    // JSON paths are written.
    writtenSizes[fs::relative(entry.path(), work.path()).generic_u8string()] =
        static_cast<size_t>(entry.file_size());
  }
  EXPECT_EQ(writtenSizes, expectedSizes);
  EXPECT_EQ(extraction.exitStatus, everyFileOk ? 0 : 2) << extraction.standardError;
  // Unlike under d88extract's rules, two files with the same name do not count here, as each gets
  // a path of its own.
  const bool sound = document["verdict"].text == "sound";
  EXPECT_EQ(here.exitStatus, sound && everyFileOk ? 0 : 2);
  // What now stands in the working directory changes nothing of the report.
  EXPECT_EQ(ToolRunTest::info(image, {"--json"}).standardOutput,
            ToolRunTest::info(image, {"--json"}).standardOutput);
}

// GoogleTest allows only letters, digits and underscores in these names, and the descriptions have
// spaces and commas, so the position is used. The description is still shown for a failing case,
// through PrintTo().
INSTANTIATE_TEST_SUITE_P(Images, InfoTest, ::testing::ValuesIn(infoCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Adds nothing to the fixture, and that matters: info() in these tests is the fixture's own, so
// the report is the one for d88 extract unless a test passes --as-d88extract itself.
class InfoCommandLineTest : public support::ToolRunTest {};

// The tests' JSON reader takes what the standard takes and nothing else, so that a document the
// tests accept is one any script can read.
TEST(JsonReader, RejectsWhatTheStandardRejects) {
  // The valid rows sit beside near misses: a surrogate pair is taken and half of one is not; three
  // bytes that form one UTF-8 character are taken, while FF and the overlong form C0 AF are not. A
  // raw control byte is refused, though the same kind of character written as an escape is
  // accepted.
  const std::pair<std::string, bool> cases[] = {
      {"[0, -1, 10, 1.5, -0.25e+3, 2E-2, 1e5]", true},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[+1]", false},
      {"[1e]", false},
      {"[-]", false},
      {"[\"\\u00e9 \\uD83D\\uDE00 \\u001f\"]", true},
      {"[\"\\u12G4\"]", false},
      {"[\"\\u12\"]", false},
      {"[\"\\uD83D\"]", false},
      {"[\"\xFF\"]", false},
      {"[\"\xC0\xAF\"]", false},
      {"[\"\xE3\x83\x87\"]", true},
      {"[\"\x01\"]", false},
      {"[\"\\x\"]", false},
  };
  for (const auto& [document, valid] : cases) {
    std::string error;
    EXPECT_EQ(support::parseJson(document, error).has_value(), valid) << document << " " << error;
  }
}

TEST_F(InfoCommandLineTest, TheProgramNamesItsVerbsAndRefusesOthers) {
  // The three spellings must give the same help on standard output with status 0. Searching
  // backwards from position 0 tests whether the output starts with the text, without looking at
  // the rest.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
    const ProcessResult result = runD88(arguments);
    EXPECT_EQ(result.standardOutput.rfind(textLines("Usage: d88 VERB [OPTIONS] IMAGE ...\n"), 0),
              0u);
    EXPECT_NE(result.standardOutput.find("  info "), std::string::npos);
    EXPECT_NE(result.standardOutput.find("  extract "), std::string::npos);
    EXPECT_EQ(result.exitStatus, 0);
  }
  // A verb's help can be asked for from either side, and comparing the outputs keeps the two from
  // drifting apart. The same is then done for extract, where "x" must work as a short name of the
  // verb.
  EXPECT_EQ(runD88({"help", "info"}).standardOutput, runD88({"info", "--help"}).standardOutput);
  const std::string extractHelp = runD88({"extract", "--help"}).standardOutput;
  EXPECT_EQ(extractHelp.rfind(textLines("Usage: d88 extract [OPTIONS] IMAGE... [PATTERN...]\n"), 0),
            0u);
  EXPECT_EQ(runD88({"help", "extract"}).standardOutput, extractHelp);
  EXPECT_EQ(runD88({"x", "-h"}).standardOutput, extractHelp);
  // The version macro has to be a string literal, as it is joined with its neighbours when the
  // program is compiled.
  EXPECT_EQ(runD88({"--version"}).standardOutput, textLines("d88 " D88_EXPECTED_VERSION "\n"));
  const std::string usage =
      "Usage: d88 VERB [OPTIONS] IMAGE ...\nTry 'd88 --help' for more information.\n";
  // With no verb, an unknown verb or help for an unknown verb, the message and the short usage go
  // to standard error with status 1. Status 2 is kept for images with something wrong in them.
  for (const auto& [arguments, message] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "d88: no verb given\n"},
           {{"bogus", "a.d88"}, "d88: unknown verb: bogus\n"},
           {{"help", "bogus"}, "d88: unknown verb: bogus\n"}}) {
    const ProcessResult result = runD88(arguments);
    EXPECT_EQ(result.standardError, textLines(message + usage)) << message;
    EXPECT_EQ(result.exitStatus, 1);
  }
}

TEST_F(InfoCommandLineTest, HelpAndVersionEndWithStatusZero) {
  for (const char* option : {"--help", "-h"}) {
    const ProcessResult result = runD88({"info", option});
    EXPECT_EQ(result.standardOutput.rfind(textLines("Usage: d88 info [OPTIONS] IMAGE...\n"), 0),
              0u);
    // The help is searched for each long option, so that one cannot be dropped from it unnoticed.
    // The wording around the options is left free.
    for (const char* documented : {"--sectors", "--json", "--raw-names", "--help", "--version"}) {
      EXPECT_NE(result.standardOutput.find(documented), std::string::npos) << documented;
    }
    EXPECT_EQ(result.exitStatus, 0);
  }
  for (const char* option : {"--version", "-V"}) {
    const ProcessResult result = runD88({"info", option});
    EXPECT_EQ(result.standardOutput, textLines("d88 " D88_EXPECTED_VERSION "\n"));
    EXPECT_EQ(result.exitStatus, 0);
  }
}

TEST_F(InfoCommandLineTest, AWrongCommandLineGivesTheUsageOnStandardError) {
  const std::string usage =
      "Usage: d88 info [OPTIONS] IMAGE...\nTry 'd88 info --help' for more information.\n";
  // In "-sx" the s is a known option and the x is not; the message has to quote the argument as it
  // was typed, not the single letter.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "d88: no image given\n"},
      {{"--bogus", "a.d88"}, "d88: unknown option: --bogus\n"},
      {{"-sx", "a.d88"}, "d88: unknown option: -sx\n"},
  };
  for (const auto& [arguments, message] : cases) {
    // The usage named here is that of the verb, not that of the program, so "info" must come first
    // on the command line. Standard output has to stay empty, so that a script does not take the
    // message for a report.
    std::vector<std::string> argv = {"info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runD88(argv);
    EXPECT_EQ(result.standardError, textLines(message + usage)) << message;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 1);
  }
}

TEST_F(InfoCommandLineTest, OptionsStandAnywhereAndTogether) {
  const Bytes image = FileSystemDisk().file({"A", 0, {1}}).build();
  // The image goes into a folder of its own, apart from the working folder.
  const std::string path = images / "image.d88";
  ASSERT_TRUE(support::writeFile(path, image));
  // "-sj" is --sectors and --json in one argument. The other call spells them out, in the other
  // order and after the image; equal outputs show that neither form nor place matters.
  const ProcessResult together = runD88({"info", "-sj", path});
  const ProcessResult apart =
      runD88({"info", path, "--json", "--sectors"});
  EXPECT_EQ(together.standardOutput, apart.standardOutput);
  EXPECT_NE(together.standardOutput.find("\"tracks\": ["), std::string::npos);
  // After "--" a name that starts with a dash is the image.
  const ProcessResult dashed = runD88({"info", "--", "-x"});
  // The message begins with the file's name, which is how a failure to open is reported. Had "-x"
  // been read as an option, the text would be "unknown option" with the usage behind it. Both
  // cases end with 1, so the text is what tells them apart.
  EXPECT_EQ(dashed.standardError.find("d88: -x: "), 0u) << dashed.standardError;
  EXPECT_EQ(dashed.exitStatus, 1);
}

// By default the report answers for d88 extract in a new folder, the same in every folder: a
// name that the host refuses is written escaped, a name that an earlier file has is information,
// and each file's path is where d88 extract writes it.
// The verdict of d88 info for d88 extract, in text: no disk of a file that is no image is
// described, a damaged image with files that can be read is one, files that cannot be read
// whole make it damaged, and a disk the scan finds again is said once.
// With --as-d88extract, a name is looked at as d88extract's open takes it, also where its bytes
// are no character of the code page (the system takes another for them, as under Wine 81 2E and
// 85 40 in code page 932): every file d88extract writes is one d88 info says it writes.
TEST_F(InfoCommandLineTest, NamesAreLookedAtAsTheOpenTakesThem) {
  // The fourth name is written as two literals because B is a hexadecimal digit: joined to the
  // escape before it, it would be read as part of that escape. The six files take one place each,
  // on tracks 4 to 6.
  const Bytes image = FileSystemDisk()
                          .file({"A\xA0", 0, {1}})
                          .file({"\xFDX", 1, {2}})
                          .file({"\xFE\xFF", 2, {3}})
                          .file({"A\x81\x2E" "B", 3, {4}})
                          .file({"\x85\x40", 4, {5}})
                          .file({"\x8D\x90", 5, {6}})
                          .build();
  std::string error;
  const std::optional<JsonValue> document =
      infoDocument(info(image, {"--as-d88extract", "--json"}).standardOutput, error);
  ASSERT_TRUE(document.has_value()) << error;
  // Counts what d88 info promises, to be held against the number of files found after the
  // extraction. The report is made first, while the working folder is still empty.
  size_t said = 0;
  for (const JsonValue& file : (*document)["disks"].items.at(0)["files"].items) {
    if (file["status"].text == "ok") ++said;
  }
  const ProcessResult extraction = extract(image);
  EXPECT_EQ(said, workFiles().size());
  // The first comparison alone would hold if both programs refused the same names, so the number
  // is fixed too: all six must be written.
  EXPECT_EQ(said, 6u) << "d88extract ended with " << extraction.exitStatus;
}

TEST_F(InfoCommandLineTest, TheVerdictIsThatOfD88Extract) {
  // One sound disk serves as the base, and each damaged image changes a single header field of a
  // copy, so the report can differ for that one reason only.
  const Bytes one = FileSystemDisk().file({"A", 0, {1}}).build();
  Bytes negative = one;
  support::writeLe32(negative, support::kTrackTableOffset + 4 * 100, -5);
  Bytes sizeZero = one;
  // A size of 0 leaves the scan where it is: it finds disk 1 again and again until it has its 64
  // disks. The report must fold numbers 2 to 63 into one line, and count the 22,448 bytes of that
  // disk as never read.
  support::writeLe32(sizeZero, support::kDiskSizeOffset, 0);
  const std::string text(2000, 'x');
  // The images here go through the fixture's info(), so the listing has a PATH column. With
  // several disks in the file the path gains a folder such as disk00; with a single disk it does
  // not.
  const struct {
    const char* what;
    Bytes image;
    std::string lines;  // after the image's path
  } cases[] = {
      {"a text file", Bytes(text.begin(), text.end()),
       ": not a D88 image: its first disk header claims 2,021,161,080 bytes in a file of 2,000\n"
       "this does not look like a D88 image\n"},
      {"a negative track entry", negative,
       ": 1 disk\n"
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  warning: 1 track entries point outside the disk\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS PATH            STATUS\n"
       "  A            04     01     1   0000 A               ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "the image is damaged: see the warnings above\n"},
      {"files not whole", FileSystemDisk()
                              .file({"LONG", 0, pattern(2000, 1)})
                              .file({"GONE", 2, {1}})
                              .removeSector(4, 4)
                              .removeSector(5, 1)
                              .build(),
       ": 1 disk\n"
       "disk 0 at offset 0: 26256 bytes, \"\", 2D, not write-protected, 6 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS PATH            STATUS\n"
       "  LONG         04     01  2000   0000 LONG            short: 763 of 2000 bytes; sector 4 "
       "is missing from track 04\n"
       "  GONE         05     01     -      - -               unreadable; sector 1 is missing from "
       "track 05\n"
       "  2 files, 763 of 2000 bytes readable, 1 of unknown size: 1 short, 1 unreadable\n"
       "the image is damaged: some files cannot be read whole\n"},
      {"a disk found again", concat({one, sizeZero}),
       ": 64 disks\n"
       "disk 0 at offset 0: 22448 bytes, \"\", 2D, not write-protected, 5 tracks\n"
       "  NAME      TRACK SECTOR  SIZE MEMOFS PATH            STATUS\n"
       "  A            04     01     1   0000 disk00/A        ok\n"
       "  1 file, 1 of 1 bytes readable: all ok\n"
       "disk 1 at offset 22448: 0 bytes, \"\", 2D, not write-protected, 0 tracks\n"
       "  warning: its size, 0, is less than its 688-byte header\n"
       "  warning: 5 track entries point outside the disk\n"
       "  no directory: blank or another file system\n"
       "disks 2 to 63: the same disk as disk 1, found again by the scan\n"
       "warning: 22448 bytes after the last disk are never read\n"
       "the image is damaged: see the warnings above\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = info(c.image);
    const std::string& out = result.standardOutput;
    // If the output has no ": ", find() gives npos and substr() would throw; capping the position
    // at the length gives an empty string instead, so the case fails with its description and the
    // loop goes on.
    EXPECT_EQ(out.substr(std::min(out.find(": "), out.size())), textLines(c.lines)) << c.what;
    EXPECT_EQ(result.exitStatus, 2) << c.what;
  }
}

TEST_F(InfoCommandLineTest, TheReportIsTheImagesOwnAndGivesThePathsOfD88Extract) {
  // A slash cannot stand in a host file name, so the second file must come out as A%2FB and must
  // not create a folder A.
  const Bytes disk = FileSystemDisk().file({"MAIN", 0, {1}}).file({"A/B", 2, {2}}).build();
  const Bytes image = concat({disk, disk, FileSystemDisk().file({"MAIN", 0, {3}}).build()});
  // Taken while the working folder is empty, as the measure for the crowded run below.
  const ProcessResult empty = info(image, {"--json"});
  // Here a folder stands under one name, and the image under another.
  fs::create_directories(work.path() / "MAIN");
  // The image itself is put under a name it would extract to. With --as-d88extract such things
  // change the report; here the output must be the same to the byte, and the status 0, as a
  // repeated name is no damage.
  ASSERT_TRUE(support::writeFile((work.path() / "A%2FB").string(), image));
  const ProcessResult crowded = info(image, {"--json"});
  EXPECT_EQ(crowded.standardOutput, empty.standardOutput);
  EXPECT_EQ(crowded.exitStatus, 0);
  std::string error;
  const std::optional<JsonValue> document = infoDocument(empty.standardOutput, error);
  ASSERT_TRUE(document.has_value()) << error;
  // One row for each file in the order of the report. The last two members name the entry that
  // sameNameAs must point to, and are looked at only when sameDisk is not negative.
  struct Expected {
    int disk;
    int file;
    const char* path;
    int sameDisk;  // -1: none
    int sameFile;
  };
  const auto check = [&](const JsonValue& report, const std::vector<Expected>& expected,
                         const std::string& what) {
    // The counter runs on across the disks, so the rows must follow the report's order from the
    // first disk to the last. The bound is asserted before the row is read, and the count after
    // the loops catches a report with too few files.
    size_t k = 0;
    for (const JsonValue& disk : report["disks"].items) {
      for (const JsonValue& file : disk["files"].items) {
        ASSERT_LT(k, expected.size()) << what;
        const Expected& e = expected[k++];
        EXPECT_EQ(file["status"].text, "ok") << what << " " << e.path;
        EXPECT_EQ(file["path"].text, e.path) << what;
        if (e.sameDisk < 0) {
          EXPECT_EQ(file["sameNameAs"].kind, JsonValue::Kind::Null) << what << " " << e.path;
        } else {
          EXPECT_EQ(file["sameNameAs"]["disk"].integer(), e.sameDisk) << what << " " << e.path;
          EXPECT_EQ(file["sameNameAs"]["file"].integer(), e.sameFile) << what << " " << e.path;
        }
      }
    }
    EXPECT_EQ(k, expected.size()) << what;
  };
  // sameNameAs leads to the first entry with the name and not to the nearest: MAIN on disk 2
  // points to disk 0, although disk 1 has one as well. The folders keep the paths apart, so no
  // name needs a number.
  check(*document,
        {{0, 0, "disk00/MAIN", -1, 0},
         {0, 1, "disk00/A%2FB", -1, 0},
         {1, 0, "disk01/MAIN", 0, 0},
         {1, 1, "disk01/A%2FB", 0, 1},
         {2, 0, "disk02/MAIN", 0, 0}},
        "folders");
  const std::optional<JsonValue> flat =
      infoDocument(info(image, {"--json", "--flat"}).standardOutput, error);
  ASSERT_TRUE(flat.has_value()) << error;
  // Without folders the same names meet, and the later ones are numbered from 2: MAIN, MAIN_2,
  // MAIN_3. The references stay as they were, since they are about the names on the disks and not
  // about the paths.
  check(*flat,
        {{0, 0, "MAIN", -1, 0},
         {0, 1, "A%2FB", -1, 0},
         {1, 0, "MAIN_2", 0, 0},
         {1, 1, "A%2FB_2", 0, 1},
         {2, 0, "MAIN_3", 0, 0}},
        "flat");
  const std::string text = info(image, {"--flat"}).standardOutput;
  EXPECT_NE(text.find(textLines("  MAIN         04     01     1   0000 MAIN_3          ok; same "
                                "name as disk 0 entry 0\n")),
            std::string::npos)
      << text;
  // An entry of which nothing can be read writes nothing, and takes no name from a later one.
  const Bytes lost =
      FileSystemDisk().file({"A", 0, {1}}).file({"A", 2, {2}}).removeSector(4, 1).build();
  const std::optional<JsonValue> taken = infoDocument(info(lost, {"--json"}).standardOutput, error);
  ASSERT_TRUE(taken.has_value()) << error;
  const auto& lostFiles = (*taken)["disks"].items.at(0)["files"].items;
  ASSERT_EQ(lostFiles.size(), 2u);
  EXPECT_EQ(lostFiles[0]["status"].text, "unreadable");
  EXPECT_EQ(lostFiles[0]["path"].kind, JsonValue::Kind::Null);
  EXPECT_EQ(lostFiles[1]["path"].text, "A");
  EXPECT_EQ(lostFiles[1]["sameNameAs"]["file"].integer(), 0);
  // A disk the scan finds again is not written again: its files have no path. A negative size
  // leads back to the disk before, so that the scan goes 0, 1, 2, 1, 2, ...
  const Bytes two = FileSystemDisk().file({"TWO", 0, {2}}).build();
  // The third disk starts at 2 * 22,448 = 44,896. Its size of -22,448 moves the scan back to
  // 22,448, the start of disk 1, and from there the two disks alternate until the limit of 64.
  Bytes back = FileSystemDisk().build();
  support::writeLe32(back, support::kDiskSizeOffset, -static_cast<int32_t>(two.size()));
  const std::optional<JsonValue> cycled = infoDocument(
      info(concat({FileSystemDisk().file({"ONE", 0, {1}}).build(), two, back}), {"--json"})
          .standardOutput,
      error);
  ASSERT_TRUE(cycled.has_value()) << error;
  // It is listed once, up to the first disk found again, as d88 extract says it.
  const auto& cycledDisks = (*cycled)["disks"].items;
  ASSERT_EQ(cycledDisks.size(), 3u);
  EXPECT_EQ(cycledDisks[1]["files"].items.at(0)["path"].text, "disk01/TWO");
  const JsonValue& again = (*cycled)["foundAgain"];
  ASSERT_EQ(again.kind, JsonValue::Kind::Object);
  // Both members are pairs of first and last number: disks 3 to 63 repeat disks 1 to 2.
  EXPECT_EQ(again["disks"].items.at(0).integer(), 3);
  EXPECT_EQ(again["disks"].items.at(1).integer(), 63);
  EXPECT_EQ(again["sameAs"].items.at(0).integer(), 1);
  EXPECT_EQ(again["sameAs"].items.at(1).integer(), 2);
  // With -r the paths keep the names' bytes, where the host takes them.
  const Bytes kana = FileSystemDisk().file({"\xB6\xC5", 0, {1}}).build();
  const std::optional<JsonValue> raw =
      infoDocument(info(kana, {"--json", "--raw-names"}).standardOutput, error);
  ASSERT_TRUE(raw.has_value()) << error;
  const std::string rawPath = (*raw)["disks"].items.at(0)["files"].items.at(0)["path"].text;
  // On POSIX the path consists of the bytes B6 C5 themselves. They are no UTF-8, so JSON shows a
  // U+FFFD for each, and the real file name cannot be read off this member. Elsewhere the bytes
  // are escaped, which gives plain ASCII.
  EXPECT_EQ(rawPath, support::kPosix ? "\uFFFD\uFFFD" : "%B6%C5");
  const std::optional<JsonValue> decoded =
      infoDocument(info(kana, {"--json"}).standardOutput, error);
  ASSERT_TRUE(decoded.has_value()) << error;
  // Without --raw-names the same two bytes are decoded as half-width katakana, on each host alike.
  EXPECT_EQ((*decoded)["disks"].items.at(0)["files"].items.at(0)["path"].text, "\uFF76\uFF85");
}

TEST_F(InfoCommandLineTest, JsonCountsEveryRecordAndBoundsOnlyTheIdsListed) {
  // The same track as in the table, because the limit on the list must not touch the count: 1,116
  // records, 64 of them listed and 1,052 given as omitted.
  const Bytes image = trackOfRecords(1116, [](int k) {
    return k < 1100 ? sectorId(9, 1) : sectorId(2, k - 1100 + 1);
  });
  const ProcessResult result = info(image, {"--json", "--sectors"});
  std::string error;
  const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
  ASSERT_TRUE(document.has_value()) << error;
  const JsonValue& track = (*document)["disks"].items.at(0)["tracks"].items.at(0);
  EXPECT_EQ(track["records"].integer(), 1116);
  ASSERT_EQ(track["ids"].items.size(), 64u);
  const JsonValue& first = track["ids"].items[0];
  EXPECT_EQ(first["c"].integer(), 9);
  EXPECT_EQ(first["h"].integer(), 0);
  EXPECT_EQ(first["r"].integer(), 1);
  EXPECT_EQ(first["n"].integer(), 1);
  EXPECT_EQ(track["idsOmitted"].integer(), 1116 - 64);
  // A single problem is expected. If the check of the sectors worked from the 64 listed IDs, which
  // are all of cylinder 9, it would also report sectors 1 to 16 as missing.
  ASSERT_EQ(track["problems"].items.size(), 1u);
  EXPECT_EQ(track["problems"].items[0]["code"].text, "records-of-another-cylinder-or-head");
  EXPECT_EQ(track["problems"].items[0]["text"].text, "1100 records of another cylinder or head");
}

// With --as-d88extract, what d88extract would meet in the folder it writes into.
TEST_F(InfoCommandLineTest, HereIsTheFolderTheFilesWouldGoTo) {
  // Each file starts a track of its own, from track 4 to track 8, so the expected lines can be
  // told apart by their track number. Apart from the two A, each name meets a different obstacle
  // in the folder.
  const Bytes image =
      FileSystemDisk().file({"DIR", 0, {1}}).file({"IMAGE", 2, {2}}).file({"A", 4, {3}})
          .file({"A", 6, {4}}).file({"LINK", 8, {5}}).build();
  const fs::path folder = work.path() / "out";
  fs::create_directories(folder / "DIR");
  // The image is stored under the name of one of its own files. Extracting that file would
  // overwrite the image while it is being read, so it must be reported as not written.
  ASSERT_TRUE(support::writeFile((folder / "IMAGE").string(), image));
  // The link points to A, which does not exist in the folder yet. The name must still be seen as
  // taken by a link, which takes a look at the link itself and not at what it leads to.
  if (support::kPosix) fs::create_symlink("A", folder / "LINK");
  const ProcessResult result =
      runD88({"info", "--as-d88extract", "-C", folder.string(), (folder / "IMAGE").string()});
  EXPECT_EQ(result.exitStatus, 2);
  const std::string notPlain = "not written: a link, directory or device stands under its name";
  // The first A is ok and replaced, the second is ok with nothing after it; the line end in the
  // last text makes sure of that. The two are entries 2 and 3 of the disk, counted from 0.
  for (const std::string& line :
       {"  DIR          04     01     1   0000 " + notPlain,
        std::string("  IMAGE        05     01     1   0000 not written: the image stands under its name"),
        std::string("  A            06     01     1   0000 ok, replaced by disk 0 entry 3"),
        std::string("  A            07     01     1   0000 ok\n")}) {
    EXPECT_NE(result.standardOutput.find(textLines(line)), std::string::npos) << line;
  }
  if (support::kPosix) {
    EXPECT_NE(result.standardOutput.find("  LINK         08     01     1   0000 " + notPlain),
              std::string::npos);
  }
  // JSON gives the reasons' codes and what replaces a file.
  const ProcessResult json =
      runD88({"info", "--as-d88extract", "--json", "--directory=" + folder.string(),
              (folder / "IMAGE").string()});
  std::string error;
  const std::optional<JsonValue> document = infoDocument(json.standardOutput, error);
  ASSERT_TRUE(document.has_value()) << error;
  const auto& files = (*document)["disks"].items.at(0)["files"].items;
  ASSERT_EQ(files.size(), 5u);
  // A script should go by `reason`, which has a fixed code, and not by the sentence in the text.
  // The codes tell a name taken by a folder from one taken by the image itself.
  EXPECT_EQ(files[0]["status"].text, "not-written");
  EXPECT_EQ(files[0]["reason"].text, "not-a-plain-file");
  EXPECT_EQ(files[1]["reason"].text, "the-image");
  EXPECT_EQ(files[2]["replacedBy"]["disk"].integer(), 0);
  EXPECT_EQ(files[2]["replacedBy"]["file"].integer(), 3);
  EXPECT_EQ(files[3]["replacedBy"].kind, JsonValue::Kind::Null);
  EXPECT_EQ(files[3]["reason"].kind, JsonValue::Kind::Null);
  // The folder itself must be there to be looked at.
  const ProcessResult missing =
      runD88({"info", "--as-d88extract", "-C", "missing", (folder / "IMAGE").string()});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.standardError, textLines("d88: missing: No such file or directory\n"));
}

// In a folder that takes no new files, d88extract still writes over an existing file it may
// write, and cannot write one that is read-only to the user: d88 info says so of each, as
// d88extract, run by the same user, does.
TEST_F(InfoCommandLineTest, AFolderThatTakesNoNewFilesIsNamedAsTheReason) {
  SKIP_WITHOUT_POSIX("permissions of POSIX systems");
  const std::string path = images / "image.d88";
  ASSERT_TRUE(support::writeFile(
      path,
      FileSystemDisk().file({"NEW", 0, {1}}).file({"OLD", 1, {2}}).file({"RO", 2, {3}}).build()));
  // Both files get the byte 9, while the disk holds 2 for OLD and 3 for RO, so their contents show
  // afterwards which was written.
  ASSERT_TRUE(support::writeFile((work.path() / "OLD").string(), {9}));
  ASSERT_TRUE(support::writeFile((work.path() / "RO").string(), {9}));
  // The folder's mode has to come last, since no file can be put into it afterwards by a user who
  // is bound by it. Writing over OLD needs permission on the file only, creating NEW needs it on
  // the folder, and RO lacks it on the file.
  support::changeMode(work.path() / "OLD", 0666);
  support::changeMode(work.path() / "RO", 0444);
  support::changeMode(work.path(), 0555);
  support::ProcessOptions options;
  // The superuser is not held back by mode bits, so both programs are run without privileges.
  // Otherwise, in a test run as root, all three files would be written.
  options.unprivileged = true;
  const std::vector<std::string> entered = {work.path().string(), images.path().string()};
  if (!support::canRunUnprivileged(support::kD88Path, entered)) {
    // The mode is given back before the test is left, as a folder without write permission could
    // not be emptied by its owner.
    support::changeMode(work.path(), 0755);
    GTEST_SKIP() << "an unprivileged child cannot run the built program here";
  }
  const ProcessResult result = runD88({"info", "--as-d88extract", path}, options);
  support::ProcessOptions here = options;
  // This call goes past the fixture's helpers, so the working folder has to be set by hand;
  // d88extract writes into the folder it runs in.
  here.workingDirectory = work.path().string();
  const ProcessResult extraction =
      support::runProcess(support::kToolPath, {support::kToolPath, path}, here);
  // Restored before the checks, so that a failing one cannot leave the folder locked.
  support::changeMode(work.path(), 0755);
  EXPECT_NE(result.standardOutput.find("  NEW          04     01     1   0000 not written: the "
                                       "folder cannot be written\n"
                                       "  OLD          04     09     1   0000 ok\n"
                                       "  RO           05     01     1   0000 not written: the "
                                       "file cannot be written\n"),
            std::string::npos)
      << result.standardOutput;
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(extraction.exitStatus, 2);
  // OLD now holds the disk's byte and RO still its own, so the extraction did what the report had
  // said of each.
  EXPECT_EQ(contentsOf(work.path() / "OLD"), Bytes({2}));
  EXPECT_EQ(contentsOf(work.path() / "RO"), Bytes({9}));
}

TEST_F(InfoCommandLineTest, WarningsCarryStableCodesAndAVerdict) {
  struct Case {
    Bytes image;
    const char* diskCode;   // of the first disk's first warning; "" for none
    const char* imageCode;  // of the image's first warning; "" for none
    const char* verdict;
  };
  const Bytes disk = FileSystemDisk().file({"A", 0, {1}}).build();
  Bytes media = disk;
  // 0x10 is a 2DD disk and 0x11 is no known type, so the low bits of the byte must be looked at as
  // well.
  media[support::kMediaTypeOffset] = 0x11;
  // The codes are what scripts rely on, so they are compared exactly and apart from the wording.
  // The rows separate warnings about one disk from those about the whole file; in each row at most
  // one of the two is set.
  const Case cases[] = {
      {disk, "", "", "sound"},
      {concat({disk, Bytes(300, 0)}), "", "bytes-after-last-disk", "damaged"},
      {Bytes(disk.begin(), disk.end() - 100), "size-beyond-file", "", "damaged"},
      {media, "unknown-media", "", "damaged"},
      {concat(std::vector<Bytes>(65, DiskBuilder().build())), "", "more-than-64-disks", "damaged"},
      // Files that cannot be read whole make the image damaged, with no warning of it.
      {FileSystemDisk()
           .file({"LONG", 0, pattern(2000, 1)})
           .file({"GONE", 2, {1}})
           .removeSector(4, 4)
           .removeSector(5, 1)
           .build(),
       "", "", "damaged"},
      // No disk of a file that is no image is described: its one warning says why.
      {Bytes(688, 0), "", "not-a-d88-image", "not-a-d88-image"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = info(c.image, {"--json"});
    std::string error;
    const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
    ASSERT_TRUE(document.has_value()) << error;
    EXPECT_EQ((*document)["verdict"].text, c.verdict);
    EXPECT_EQ(result.exitStatus, std::string(c.verdict) == "sound" ? 0 : 2) << c.verdict;
    const auto& imageWarnings = (*document)["warnings"].items;
    EXPECT_EQ(imageWarnings.empty() ? "" : imageWarnings[0]["code"].text, c.imageCode);
    const auto& disks = (*document)["disks"].items;
    EXPECT_EQ(disks.empty(), std::string(c.verdict) == "not-a-d88-image");
    // For a file that is no image there is no first disk to ask. The empty list of disks then
    // serves as the empty list of warnings, since both are lists of the same type.
    const auto& diskWarnings = disks.empty() ? disks : disks.at(0)["warnings"].items;
    EXPECT_EQ(diskWarnings.empty() ? "" : diskWarnings[0]["code"].text, c.diskCode);
  }
}

// Where a short or unreadable file's run stops, and why, in the file's line and in JSON.
TEST_F(InfoCommandLineTest, AShortFileSaysWhereItsRunStopsAndWhy) {
  // With its 5-byte header the file takes 5,005 bytes, which is 20 sectors: the 16 of track 4 and
  // the first 4 of track 5. The images below can therefore break the run on its first track, or at
  // the step to the second.
  const Bytes twoTracks = FileSystemDisk().file({"LONG", 0, pattern(5000, 1)}).build();
  // Puts the offset together from the three low bytes of the little-endian entry, which reaches up
  // to 16 MB. It must be given a sound image, so it is called before the field in question is
  // changed.
  const auto trackAt = [&](const Bytes& image, int t) {
    return static_cast<size_t>(image[support::kTrackTableOffset + 4 * t]) |
           static_cast<size_t>(image[support::kTrackTableOffset + 4 * t + 1]) << 8 |
           static_cast<size_t>(image[support::kTrackTableOffset + 4 * t + 2]) << 16;
  };
  const size_t record = support::kSectorHeaderSize + 256;
  Bytes noEntry = twoTracks;
  // A zero entry means that the track is absent. The 251 + 15 * 256 = 4,091 bytes on track 4 can
  // still be read, so the file is short and the stop is the first sector of track 5.
  support::writeLe32(noEntry, support::kTrackTableOffset + 4 * 5, 0);
  Bytes beyond = twoTracks;
  support::writeLe32(beyond, support::kTrackTableOffset + 4 * 5, 0x7FFFFFF0);
  Bytes hidden = twoTracks;
  // Offset 4 of a record is its sector count. The records are all still there, but a search that
  // trusts the first one's count of 0 ends before it begins, so the file stops at sector 1.
  support::writeLe16(hidden, trackAt(hidden, 4) + 4, 0);  // the first record's sector count
  Bytes shortSector = twoTracks;
  // Skipping one record of 272 bytes leads to sector 2, whose data size at 0x0E is halved. The
  // stop must name sector 2 and not the track's first sector.
  support::writeLe16(shortSector, trackAt(shortSector, 4) + record + 0x0E, 128);
  // Two whole records are kept, and of the third its 16-byte header and 84 bytes of data. The
  // header of sector 3 can be read, so the sector is found, but its data runs out.
  const Bytes cut(twoTracks.begin(),
                  twoTracks.begin() + static_cast<long>(trackAt(twoTracks, 4) + 2 * record + 100));
  const Bytes secondTrackGap =
      FileSystemDisk().file({"LONG", 0, pattern(5000, 1)}).removeSector(5, 3).build();
  Bytes before = twoTracks;
  // On the first disk, at offset 0, an entry of -100 lies before the start of the file itself.
  // That is a reason of its own, apart from an entry beyond the disk's size.
  support::writeLe32(before, support::kTrackTableOffset + 4 * 5, -100);
  struct Case {
    Bytes image;
    const char* code;
    int track;
    int sector;
    const char* text;
    const char* sectorsLine;  // what --sectors says of the track
  };
  // Each row has the same reason in its three forms: the JSON code with the place, the sentence in
  // the file's line, and what --sectors says about the track. The cut image has an empty last
  // text, which matches whatever the output is.
  const Case cases[] = {
      {noEntry, "track-without-entry", 5, 1, "track 05 has no entry",
       "  tracks 05-a3 absent: no entry\n"},
      {beyond, "track-beyond-disk", 5, 1, "track 05 lies beyond the disk's size",
       "  track 05 absent: beyond the disk's size\n"},
      {before, "track-before-image", 5, 1, "track 05 points before the image's start",
       "  track 05 absent: before the image's start\n"},
      {hidden, "track-hidden", 4, 1,
       "the first record of track 04 has a sector count of 0, which hides it",
       "; its first record's sector count of 0 ends every search on it"},
      {shortSector, "sector-short", 4, 2, "sector 2 of track 04 holds 128 bytes, not 256",
       "; sector 2 not holding 256 bytes"},
      {cut, "image-ends", 4, 3, "the image ends inside sector 3 of track 04", ""},
      {secondTrackGap, "sector-missing", 5, 3, "sector 3 is missing from track 05",
       "; sector 3 missing"},
  };
  for (const Case& c : cases) {
    const ProcessResult text = info(c.image);
    // The leading "; " and the line end pin the sentence to the end of the file's line, after the
    // status and the byte counts.
    EXPECT_NE(text.standardOutput.find(textLines(std::string("; ") + c.text + "\n")),
              std::string::npos)
        << c.code << "\n" << text.standardOutput;
    const ProcessResult sectors = info(c.image, {"--sectors"});
    EXPECT_NE(sectors.standardOutput.find(textLines(c.sectorsLine)), std::string::npos)
        << c.code << "\n" << sectors.standardOutput;
    const ProcessResult result = info(c.image, {"--json"});
    std::string error;
    const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
    ASSERT_TRUE(document.has_value()) << error;
    const JsonValue& stop = (*document)["disks"].items.at(0)["files"].items.at(0)["stop"];
    EXPECT_EQ(stop["code"].text, c.code);
    EXPECT_EQ(stop["track"].integer(), c.track) << c.code;
    EXPECT_EQ(stop["sector"].integer(), c.sector) << c.code;
    EXPECT_EQ(stop["text"].text, c.text);
  }
  // The counterpart: a file that is read to its end has a stop of null, so a script can test for
  // that alone.
  const ProcessResult whole = info(twoTracks, {"--json"});
  EXPECT_NE(whole.standardOutput.find("\"stop\": null"), std::string::npos);
}

// Behaviours each pinned by the smallest image that shows them.
TEST_F(InfoCommandLineTest, SmallCasesThatNothingElsePins) {
  // These helpers keep each case to a line or two. The report is the one for d88 extract unless a
  // case passes --as-d88extract.
  const auto text = [&](const Bytes& image, const std::vector<std::string>& arguments = {}) {
    return info(image, arguments).standardOutput;
  };
  const auto has = [](const std::string& output, const std::string& part) {
    return output.find(textLines(part)) != std::string::npos;
  };
  // A write-protect byte of 0x10 is write-protection.
  Bytes writeProtected = FileSystemDisk().file({"A", 0, {1}}).build();
  // 0x1A is the write-protect byte of the disk header. The text and the JSON are both looked at,
  // since each puts the flag in its own words.
  writeProtected[0x1A] = 0x10;
  EXPECT_TRUE(has(text(writeProtected), ", 2D, write-protected, "));
  EXPECT_TRUE(has(text(writeProtected, {"--json"}), "\"writeProtected\": true"));

  // A directory cut short before its end mark: partial, with its line.
  FileSystemDisk nineEntries;
  // All nine entries point to the same place, as only the length of the directory matters here and
  // not what the files hold.
  for (int k = 0; k < 9; ++k) nineEntries.file({"F" + std::to_string(k), 0, {1}});
  const Bytes cutDirectory = nineEntries.removeSector(support::kDirectoryTrack, 5).build();
  const std::string partial = text(cutDirectory);
  EXPECT_TRUE(has(partial, "  the directory is cut short: only the entries read are listed\n"))
      << partial;
  EXPECT_TRUE(has(text(cutDirectory, {"--json"}), "\"directory\": \"partial\""));

  // On --sectors: the right cylinder and the other head is another cylinder or head; two
  // missing sectors in a row are a range; a missing sector 16 is named.
  support::Track track = support::standardTrack(4);
  // Sector 16 goes first, because erasing 5 and 6 before it would move it from index 15 to 13. The
  // range after it is half open: indexes 4 and 5 are erased.
  track.erase(track.begin() + 15);  // sector 16
  track.erase(track.begin() + 4, track.begin() + 6);  // sectors 5 and 6
  track[0].H = 1;                                     // sector 1 of the other head
  const std::string sectors = text(DiskBuilder().track(4, track).build(), {"--sectors"});
  // Sector 1 turns up twice in the line: its record now belongs to the other head, so the sector
  // is missing from this one and the record counts as a stranger.
  EXPECT_TRUE(has(sectors, "; sectors 1, 5-6, 16 missing; 1 record of another cylinder or head"))
      << sectors;

  // Names: 0x1F is a control byte, 9F 40 is one character, and code page 932 is no plain
  // Shift_JIS: 87 40, 81 60 and FA 40 decode as its own.
  const Bytes names = FileSystemDisk()
                          .file({"A\x1F", 0, {1}})
                          .file({"\x9F\x40", 2, {2}})
                          .file({"\x87\x40\x81\x60\xFA\x40", 4, {3}})
                          .build();
  // The terminal text is decoded only where the host does so, hence the condition. The JSON below
  // must be the same on each host, so it is checked without one.
  if (support::kPosix) {
    const std::string shown = text(names);
    EXPECT_TRUE(has(shown, "  A\\x1F ")) << shown;
    EXPECT_TRUE(has(shown, "  \u6A97 ")) << shown;
    EXPECT_TRUE(has(shown, "  \u2460\uFF5E\u2170 ")) << shown;
  }
  const std::string json = text(names, {"--json"});
  EXPECT_TRUE(has(json, "\"name\": \"A\\u001f\"")) << json;
  EXPECT_TRUE(has(json, "\"name\": \"\u6A97\"")) << json;
  EXPECT_TRUE(has(json, "\"name\": \"\u2460\uFF5E\u2170\"")) << json;

  // A refused name whose first sector is missing is unreadable: nothing would be read.
  const Bytes refusedAndLost =
      FileSystemDisk().entry(support::directoryEntry(".", 2)).file({"A", 0, {1}}).build();
  EXPECT_TRUE(has(text(refusedAndLost, {"--as-d88extract"}),
                  "  .            05     01     -      - unreadable"))
      << text(refusedAndLost, {"--as-d88extract"});

  // JSON stays valid for every byte of a name and of the image's path.
  const Bytes quoted = FileSystemDisk().file({"\"\\", 0, {1}}).build();
  // The name consists of a quotation mark and a backslash, the two printable characters JSON
  // requires to be escaped. The expected text shows each with its backslash.
  EXPECT_TRUE(has(text(quoted, {"--json"}), "\"name\": \"\\\"\\\\\""));
  for (const std::string& path : {std::string("a\"b\\c.d88"), std::string("\xC0\xAF\xFF.d88")}) {
    if (!support::kPosix && path[0] != 'a') continue;  // Windows takes no such names
    // Windows allows no quotation mark in a file name either, so with the line before it both
    // paths are tried on POSIX only.
    if (!support::kPosix && path.find('"') != std::string::npos) continue;
    const std::string file = images / path;
    ASSERT_TRUE(support::writeFile(file, quoted));
    const ProcessResult result = runD88({"info", "--json", file});
    std::string error;
    const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
    ASSERT_TRUE(document.has_value()) << error << result.standardOutput;
    // The second path has three bytes that are no UTF-8, C0 AF being an overlong form and FF never
    // occurring. Each must become one U+FFFD, so that the document stays valid UTF-8;
    // infoDocument() has already parsed it with the strict reader.
    const std::string expected = path[0] == 'a' ? path : "\uFFFD\uFFFD\uFFFD.d88";
    EXPECT_NE((*document)["image"].text.find(expected), std::string::npos);
  }
}

TEST_F(InfoCommandLineTest, ADirectoryAsTheImageIsRefused) {
  // Status 1 says that there was nothing to report on, as for a missing file; status 2 is for an
  // image that was opened and found wanting.
  const ProcessResult result = runD88({"info", images.path().string()});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            textLines("d88: " + images.path().string() + ": Is a directory\n"));
}

TEST_F(InfoCommandLineTest, JsonSaysWhyAnImageCannotBeOpened) {
  // With --json a script gets a document even when the image cannot be opened. The reason stands
  // in its `error` member on standard output, and standard error carries the same sentence for
  // people.
  const ProcessResult result = runD88({"info", "--json", "missing.d88"});
  EXPECT_EQ(result.exitStatus, 1);
  std::string error;
  const std::optional<JsonValue> document = infoDocument(result.standardOutput, error);
  ASSERT_TRUE(document.has_value()) << error;
  EXPECT_EQ((*document)["version"].integer(), 3);
  const ProcessResult judged = runD88({"info", "--json", "--as-d88extract", "missing.d88"});
  const std::optional<JsonValue> first = infoDocument(judged.standardOutput, error);
  ASSERT_TRUE(first.has_value()) << error;
  // The version follows the judgement asked for and not the success of the call: 1 with
  // --as-d88extract, 3 without, also when there is only an error to give.
  EXPECT_EQ((*first)["version"].integer(), 1);
  EXPECT_EQ((*document)["error"]["code"].text, "not-found");
  EXPECT_EQ((*document)["error"]["text"].text, "missing.d88: No such file or directory");
  EXPECT_EQ(result.standardError, textLines("d88: missing.d88: No such file or directory\n"));
}

TEST_F(InfoCommandLineTest, AnImageThatCannotBeOpenedIsNamedWithTheReason) {
  const std::string missing = images / "missing.d88";
  ProcessResult result = runD88({"info", missing});
  EXPECT_EQ(result.standardError,
            textLines("d88: " + missing + ": No such file or directory\n"));
  EXPECT_EQ(result.exitStatus, 1);
  if (!support::kPosix) return;  // a pipe as a path is a POSIX matter
  support::ProcessOptions fromPipe;
  // The input reaches the program through a pipe, in which it cannot move back and forth as
  // reading an image requires. The refusal must come from that and not from the contents, so the
  // message says what to do instead.
  fromPipe.standardInput = "not an image";
  result = runD88({"info", "/dev/stdin"}, fromPipe);
  EXPECT_EQ(result.standardError,
            "d88: /dev/stdin: cannot be read from a pipe, FIFO, socket or terminal; copy it "
            "to a file first\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(InfoCommandLineTest, AReportThatCannotBeWrittenIsAFailure) {
  SKIP_WITHOUT_POSIX("a closed descriptor, /dev/full");
  const Bytes image = FileSystemDisk().file({"A", 0, {1}}).build();
  support::ProcessOptions closed;
  closed.closedStandardOutput = true;
  support::ProcessOptions full;
  // /dev/full is a device on which every write fails for lack of space. Such a failure may appear
  // only when buffered output is flushed, so it is found only if the program checks that step as
  // well.
  full.standardOutputPath = "/dev/full";
  for (const support::ProcessOptions& options : {closed, full}) {
    const ProcessResult result = info(image, {}, options);
    // The two kinds of failure differ in the reason alone. The image's path is named because the
    // report was about that image.
    EXPECT_EQ(result.standardError,
              "d88: " + (images / "image.d88") + ": the report could not be written: " +
                  (options.closedStandardOutput ? "standard output closed"
                                                : "No space left on device") + "\n");
    EXPECT_EQ(result.exitStatus, 2);
    // A help or a version is a report too.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--version"}, {"info", "-h"}, {"extract", "-V"}, {"help", "extract"}}) {
      // These outputs belong to no image, so the message names standard output instead. The list
      // covers the program itself and both verbs, so that no way of printing a help or a version
      // ends with 0 when nothing arrived.
      const ProcessResult help = runD88(arguments, options);
      EXPECT_EQ(help.exitStatus, 2) << arguments[0];
      EXPECT_EQ(help.standardError.rfind("d88: standard output: ", 0), 0u) << help.standardError;
    }
  }
}

#ifndef _WIN32
TEST_F(InfoCommandLineTest, ASocketIsRefusedAsWhatCannotBePositioned) {
  const std::string path = images / "socket.d88";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array, and the path needs room for its closing zero as well, hence
  // less-than and not less-or-equal. A very long temporary folder ends the test here, before the
  // copy could run past the array.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  // bind() is what creates the socket in the file system. Neither listen() nor a peer is needed,
  // as the program only has to see what kind of file stands under the name.
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const ProcessResult result = runD88({"info", path});
  ::close(listening);
  EXPECT_EQ(result.standardError, "d88: " + path +
                                      ": cannot be read from a pipe, FIFO, socket or terminal; "
                                      "copy it to a file first\n");
  EXPECT_EQ(result.exitStatus, 1);
}
#endif

TEST_F(InfoCommandLineTest, EscapesKeepTheColumnsAndThePathIsShownEscaped) {
  // Shown as \x01 and so on, the eight control bytes take 32 columns in place of 8, wider than the
  // usual name column. The second file has a one-letter name, so the two rows line up only if the
  // column is widened for both.
  const Bytes image = FileSystemDisk()
                          .file({"\x01\x02\x03\x04\x05\x06\x07\x08", 0, {1}})
                          .file({"A", 1, {2}})
                          .build();
  // Windows takes no control byte in a file name.
  const std::string name = support::kPosix ? "a\x1b[2J.d88" : "a[2J.d88";
  const std::string path = images / name;
  ASSERT_TRUE(support::writeFile(path, image));
  const ProcessResult result = runD88({"info", path});
  std::vector<std::string> lines;
  std::istringstream in(result.standardOutput);
  for (std::string line; std::getline(in, line);)
    lines.push_back(support::withoutCarriageReturn(line));
  ASSERT_GE(lines.size(), 5u);
  const std::string shown = support::kPosix ? "a\\x1B[2J.d88: 1 disk" : "a[2J.d88: 1 disk";
  // The text must stand at the very end of the line, as the folder in front of it is different in
  // each run.
  EXPECT_EQ(lines[0].find(shown), lines[0].size() - shown.size()) << lines[0];
  const size_t track = lines[2].find("TRACK");
  EXPECT_EQ(lines[3].find("    04"), track - 1) << lines[3];
  EXPECT_EQ(lines[4].find("    04"), track - 1) << lines[4];
  EXPECT_EQ(lines[3].rfind("  \\x01\\x02", 0), 0u) << lines[3];
}

TEST_F(InfoCommandLineTest, NamesAreDecodedOnAUtf8LocaleAndShownAsBytesElsewhere) {
  SKIP_WITHOUT_POSIX("locales; the Windows console shows the bytes");
  // データ, then a byte that decodes to nothing and an escape byte.
  const std::string name = "\x83\x66\x81\x5B\x83\x5E\x85\x1B";
  const Bytes image = FileSystemDisk().file({name, 0, {1}}).build();
  // Runs the program under the given locale and returns the name column of the only file. LC_ALL
  // is the variable that overrides the other locale settings, so the environment the tests run in
  // has no say.
  auto nameLine = [&](const std::vector<std::string>& arguments, const char* locale) {
    support::ProcessOptions options;
    const ProcessResult result = [&] {
      const std::string path = images / "image.d88";
      EXPECT_TRUE(support::writeFile(path, image));
      options.environment = {{"LC_ALL", locale}};
      std::vector<std::string> argv = {"info"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      argv.push_back(path);
      return runD88(argv, options);
    }();
    // Moves past the seven characters of "STATUS" and its line end to the row of the file. The end
    // is the first pair of spaces after the two of the indent, so this works only for names
    // without two spaces in a row.
    const size_t at = result.standardOutput.find("STATUS\n") + 7;
    return result.standardOutput.substr(at, result.standardOutput.find("  ", at + 2) - at);
  };
  EXPECT_EQ(nameLine({}, "C.UTF-8"), "  データ\\x85\\x1B");
  // In the C locale the bytes are sent as they are, and 85 with them; only the control byte is
  // still escaped. On a UTF-8 locale 85 has to be escaped too, as it would not be valid text
  // there.
  EXPECT_EQ(nameLine({}, "C"), "  \x83\x66\x81\x5B\x83\x5E\x85\\x1B");
  // A locale that cannot be set, not installed or out of reach of a program linked statically,
  // is judged by its name.
  EXPECT_EQ(nameLine({}, "xx_XX.utf8"), "  データ\\x85\\x1B");
  EXPECT_EQ(nameLine({}, "xx_XX.ISO-8859-1"), "  \x83\x66\x81\x5B\x83\x5E\x85\\x1B");
  // Raw names keep every byte but the control bytes, which never reach a terminal raw.
  EXPECT_EQ(nameLine({"--raw-names"}, "C.UTF-8"), "  \x83\x66\x81\x5B\x83\x5E\x85\\x1B");
  // JSON is decoded on every locale, with U+FFFD for what does not decode.
  const ProcessResult json = info(image, {"--json"});
  // The name loses information, since U+FFFD takes the place of the byte 85, so nameBytes stands
  // beside it with all eight bytes in hexadecimal. A script that needs the exact name has to use
  // that member.
  EXPECT_NE(json.standardOutput.find("\"name\": \"データ\xEF\xBF\xBD\\u001b\", \"nameBytes\": "
                                     "\"836681"
                                     "5b835e851b\""),
            std::string::npos)
      << json.standardOutput;
}

}  // namespace
