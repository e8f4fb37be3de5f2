// d88 info and d88 extract over FAT12 disks made by mtools: the files, folders and times d88
// extract writes are those mcopy copies out of the raw image, on every floppy geometry, with a
// parameter block and without; the damage of a chain said by both verbs; FAT12 beside the file
// system of d88extract in one image; the file system forced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fat12_cases.h"
#include "fat12_image.h"
#include "file_system_builder.h"
#include "json_schema.h"
#include "json_value.h"
#include "mtools.h"
#include "process_runner.h"
#include "raw_disk.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::Fat12Files;
using support::JsonValue;
using support::ProcessResult;

using fat12cases::geometries;
using fat12cases::Geometry;
using fat12cases::kTreeFiles;

class Fat12VerbsTest : public support::ToolRunTest {
 protected:
  void SetUp() override {
    if (!support::mtoolsAvailable()) GTEST_SKIP() << "mtools makes the images, on POSIX systems";
  }

  // Runs d88 with the arguments, in UTC and a UTF-8 locale.
  ProcessResult d88(std::vector<std::string> arguments) {
    support::ProcessOptions options;
    options.environment = {{"TZ", "UTC"}, {"LC_ALL", "C.UTF-8"}};
    return runD88(arguments, options);
  }

  // Every file under folder of the working directory, with its bytes, and its time.
  Fat12Files written(const std::string& folder, std::map<std::string, int64_t>* times = nullptr) {
    return support::filesUnder(work.path() / folder, times);
  }

  std::optional<JsonValue> infoJson(const std::string& image, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"info", "--json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(image);
    const ProcessResult result = d88(arguments);
    std::string error;
    std::optional<JsonValue> document = support::parseJson(result.standardOutput, error);
    EXPECT_TRUE(document.has_value()) << error << result.standardOutput;
    if (!document) return document;
    static const JsonValue schema = [] {
      std::string schemaError;
      return support::parseJson(support::readWholeFile(support::nativePath(INFO_SCHEMA_PATH)),
                                schemaError)
          .value_or(JsonValue());
    }();
    std::string misfit;
    EXPECT_TRUE(support::fitsSchema(*document, schema, misfit)) << misfit;
    return document;
  }

  // The entries d88 info lists of disk 0, by name: status, and bytes readable.
  std::map<std::string, std::string> statuses(const JsonValue& document) {
    std::map<std::string, std::string> found;
    for (const JsonValue& entry : document["disks"].items.at(0)["files"].items) {
      if (entry["kind"].text != "file") continue;
      found[entry["name"].text] = entry["status"].text;
    }
    return found;
  }

  // The bytes of the raw image where its first FAT is.
  static size_t fatOffset(const Geometry& geometry) {
    return static_cast<size_t>(geometry.raw.bytesPerSector);
  }
  // FAT12 entry n of the FAT at fatAt: 12 bits, of an odd entry the high ones.
  static int fatEntryOf(const Bytes& raw, size_t fatAt, int n) {
    const size_t at = fatAt + static_cast<size_t>(n) * 3 / 2;
    return n % 2 == 0 ? raw[at] | (raw[at + 1] & 0x0F) << 8 : raw[at] >> 4 | raw[at + 1] << 4;
  }
  // Where the root directory entry of the 8.3 name (11 bytes, padded) stands in the raw image.
  static size_t rootEntryOf(const Bytes& raw, const char* name) {
    return entryIn(raw, 512 + 2 * 3 * 512, 112, name);  // 720 KB: 1 reserved, 2 FATs of 3
  }
  // Where the entry stands among `count` entries from byte at; of a folder of the 720 KB tree,
  // its one cluster of 32 entries (the data area from sector 14, clusters of 2 sectors).
  static size_t entryIn(const Bytes& raw, size_t at, int count, const char* name) {
    for (size_t entry = at; entry < at + static_cast<size_t>(count) * 32; entry += 32) {
      if (std::memcmp(&raw[entry], name, 11) == 0) return entry;
    }
    ADD_FAILURE() << "no entry " << name;
    return at;
  }
  static size_t folderOf(const Bytes& raw, size_t entry) {
    const int cluster = raw[entry + 26] | raw[entry + 27] << 8;
    return static_cast<size_t>(14 + (cluster - 2) * 2) * 512;
  }

  support::ScratchDirectory raws;
  support::Mtools mtools{raws.path()};
};

TEST_F(Fat12VerbsTest, ExtractWritesWhatMcopyCopiesOutAndExportGivesTheRawImageBack) {
  for (const Geometry& geometry : geometries()) {
    const Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
    std::map<std::string, int64_t> mtoolsTimes;
    const Fat12Files expected = mtools.copyOut(raw, &mtoolsTimes);
    ASSERT_EQ(expected.size(), kTreeFiles.size()) << geometry.what;
    // With its parameter block, and without one, as early disks are (mtools reads none of those
    // with 1,024-byte sectors: the files are those it read with one).
    Bytes blank = raw;
    std::fill(blank.begin() + 11, blank.begin() + 62, 0);
    for (const Bytes* which : {&raw, static_cast<const Bytes*>(&blank)}) {
      const std::string what =
          std::string(geometry.what) + (which == &blank ? ", no parameter block" : "");
      const std::string image = imagePath(support::diskOfRawImage(*which, geometry.raw));
      fs::remove_all(work.path() / "out");
      const ProcessResult result = d88({"extract", "-C", "out", image});
      EXPECT_EQ(result.exitStatus, 0) << what << result.standardError;
      EXPECT_EQ(result.standardError, "") << what;
      std::map<std::string, int64_t> times;
      EXPECT_EQ(written("out", &times), expected) << what;
      EXPECT_EQ(times, mtoolsTimes) << what;
      EXPECT_TRUE(fs::is_directory(work.path() / "out/d1/Second Folder/d3")) << what;
      // The raw image exported is the one mtools made, and mtools reads it.
      const ProcessResult exported = d88({"export", "-C", "raw", image});
      EXPECT_EQ(exported.exitStatus, 0) << what << exported.standardError;
      const Bytes back = contentsOf(work.path() / "raw/disk00.img");
      EXPECT_TRUE(back == *which) << what;
      if (which == &raw) {
        EXPECT_EQ(mtools.copyOut(back), expected) << what;
      }
      fs::remove_all(work.path() / "raw");

      const std::optional<JsonValue> document = infoJson(image);
      ASSERT_TRUE(document) << what;
      EXPECT_EQ((*document)["verdict"].text, "sound") << what;
      const JsonValue& disk = (*document)["disks"].items.at(0);
      EXPECT_EQ(disk["fileSystem"]["name"].text, "fat12") << what;
      EXPECT_EQ(disk["fileSystem"]["parameterBlock"].boolean, which == &raw) << what;
      std::map<std::string, std::string> expectedStatuses;
      for (const std::string& name : kTreeFiles) expectedStatuses[name] = "ok";
      EXPECT_EQ(statuses(*document), expectedStatuses) << what;
    }
  }
}

// Sectors stored from the highest number down are read by their numbers; a sector missing is
// filled in the raw image and said, and cuts the file it holds short.
TEST_F(Fat12VerbsTest, SectorsOutOfOrderAndOneMissing) {
  Geometry geometry = geometries()[2];  // 720 KB
  geometry.raw.falling = true;
  const Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
  const std::string image = imagePath(support::diskOfRawImage(raw, geometry.raw));
  ASSERT_EQ(d88({"extract", "-C", "out", image}).exitStatus, 0);
  EXPECT_EQ(written("out"), mtools.copyOut(raw));
  ASSERT_EQ(d88({"export", "-C", "raw", image}).exitStatus, 0);
  EXPECT_TRUE(contentsOf(work.path() / "raw/disk00.img") == raw);

  // Cylinder 0, head 1, sector 6: logical sector 14 (after a reserved sector, two FATs of three
  // and seven of the root), the first of the data area, which holds hello.txt.
  const std::string gap = imagePath(support::diskOfRawImage(
      raw, geometry.raw, 0x20, [](int c, int h, int R) { return !(c == 0 && h == 1 && R == 6); }));
  const ProcessResult exported = d88({"export", "-C", "gap", gap});
  EXPECT_EQ(exported.exitStatus, 2);
  EXPECT_EQ(
      exported.standardError,
      "d88: " + gap + ": disk00.img: cylinder 0, head 1, sector 6: missing, filled with E5\n");
  Bytes filled = raw;
  std::fill(filled.begin() + 14 * 512, filled.begin() + 15 * 512, 0xE5);
  EXPECT_TRUE(contentsOf(work.path() / "gap/disk00.img") == filled);
  const ProcessResult extracted = d88({"extract", "-C", "cut", gap});
  EXPECT_EQ(extracted.exitStatus, 2);
  EXPECT_NE(extracted.standardError.find("hello.txt: unreadable; at cluster 2: a sector is "
                                         "missing or cut short\n"),
            std::string::npos)
      << extracted.standardError;
  EXPECT_EQ(written("cut").count("hello.txt"), 0u);
}

TEST_F(Fat12VerbsTest, ADamagedChainIsSaidByBothVerbsAndItsBytesAreWritten) {
  const Geometry& geometry = geometries()[2];  // 720 KB, clusters of 1,024 bytes
  const Bytes sound = mtools.tree(geometry.format, geometry.clusterBytes);
  const size_t fragAt = rootEntryOf(sound, "FRAG    BIN");
  const int first = sound[fragAt + 26] | sound[fragAt + 27] << 8;
  const std::string expectedFrag = "frag.bin: short: 1024 of 5127 bytes; at cluster " +
                                   std::to_string(first) + ": its chain ends before its size\n";
  Bytes raw = sound;
  support::setFat12Entry(raw, fatOffset(geometry), first, 0xFFF);  // ends after one cluster
  const std::string image = imagePath(support::diskOfRawImage(raw, geometry.raw));

  const ProcessResult extracted = d88({"extract", "-C", "out", image});
  EXPECT_EQ(extracted.exitStatus, 2);
  EXPECT_EQ(extracted.standardError, "d88: " + image + ": " + expectedFrag);
  const Fat12Files files = written("out");
  ASSERT_EQ(files.count("frag.bin"), 1u);
  const Bytes frag = support::pattern(5127, 7);
  EXPECT_EQ(files.at("frag.bin"), Bytes(frag.begin(), frag.begin() + 1024));
  EXPECT_EQ(files.size(), kTreeFiles.size());

  const ProcessResult text = d88({"info", image});
  EXPECT_EQ(text.exitStatus, 2);
  EXPECT_NE(text.standardOutput.find("frag.bin  frag.bin  short: 1024 of 5127 bytes; at cluster " +
                                     std::to_string(first) + ": its chain ends before its size\n"),
            std::string::npos)
      << text.standardOutput;
  EXPECT_NE(text.standardOutput.find(
                "  8 files, 3 folders, 5118 of 9221 bytes readable: 7 ok, 1 short\n"),
            std::string::npos)
      << text.standardOutput;
  const std::optional<JsonValue> document = infoJson(image);
  ASSERT_TRUE(document);
  EXPECT_EQ((*document)["verdict"].text, "damaged");
  EXPECT_EQ(statuses(*document).at("frag.bin"), "short");

  // after.bin made to start inside frag.bin: both read whole, each warned of.
  Bytes sharing = sound;
  const size_t afterAt = rootEntryOf(sharing, "AFTER   BIN");
  sharing[afterAt + 26] = sound[fragAt + 26];
  sharing[afterAt + 27] = sound[fragAt + 27];
  const std::string shared = imagePath(support::diskOfRawImage(sharing, geometry.raw));
  const ProcessResult both = d88({"extract", "-C", "shared", shared});
  EXPECT_EQ(both.exitStatus, 0) << both.standardError;
  EXPECT_NE(both.standardError.find("frag.bin: 5127 bytes; a cluster of it is another file's too"),
            std::string::npos)
      << both.standardError;
  // Its chain goes on into frag.bin's clusters.
  EXPECT_NE(both.standardError.find("after.bin: 10 bytes; its chain goes on past its size; a "
                                    "cluster of it is another file's too"),
            std::string::npos)
      << both.standardError;
  EXPECT_EQ(d88({"info", shared}).exitStatus, 2);

  // The root folder's first sector missing (cylinder 0, head 0, sector 8: logical sector 7):
  // nothing is listed and both verbs say so.
  const std::string cut = imagePath(support::diskOfRawImage(
      sound, geometry.raw, 0x20, [](int c, int h, int R) { return !(c == 0 && h == 0 && R == 8); }));
  const ProcessResult cutInfo = d88({"info", cut});
  EXPECT_EQ(cutInfo.exitStatus, 2);
  EXPECT_NE(cutInfo.standardOutput.find("  folder /: cut short: only the entries read\n"),
            std::string::npos)
      << cutInfo.standardOutput;
  ASSERT_TRUE(infoJson(cut));
  const ProcessResult cutExtract = d88({"extract", "-C", "cut", cut});
  EXPECT_EQ(cutExtract.exitStatus, 2);
  EXPECT_EQ(cutExtract.standardError, "d88: " + cut + ": /: cut short: only the entries read\n");

  // after.bin made to start at frag.bin's last cluster, where both chains end: shared, and
  // nothing else wrong, which d88 info warns of all the same.
  Bytes last = sound;
  int cluster = first;
  for (int k = 0; k < 5; ++k) cluster = fatEntryOf(sound, fatOffset(geometry), cluster);
  last[afterAt + 26] = static_cast<uint8_t>(cluster & 0xFF);
  last[afterAt + 27] = static_cast<uint8_t>(cluster >> 8);
  const ProcessResult warned =
      d88({"info", imagePath(support::diskOfRawImage(last, geometry.raw))});
  EXPECT_EQ(warned.exitStatus, 2);
  EXPECT_NE(warned.standardOutput.find("after.bin  after.bin  ok; warning: a cluster of it is "
                                       "another file's too\n"),
            std::string::npos)
      << warned.standardOutput;
  EXPECT_NE(warned.standardOutput.find(" bytes readable: 2 warnings\n"), std::string::npos);
}

TEST_F(Fat12VerbsTest, TwoEntriesOfOneNameAndPatternsAcrossFolders) {
  const Geometry& geometry = geometries()[2];
  Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
  // UPPER.TXT renamed hello.txt as the directory holds it: the later one gets _2.
  const size_t hello = rootEntryOf(raw, "HELLO   TXT");
  const size_t upper = rootEntryOf(raw, "UPPER   TXT");
  std::memcpy(&raw[upper], &raw[hello], 11);
  raw[upper + 12] = raw[hello + 12];
  const std::string image = imagePath(support::diskOfRawImage(raw, geometry.raw));
  const ProcessResult result = d88({"extract", "-C", "out", image});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  const Fat12Files files = written("out");
  EXPECT_EQ(files.at("hello.txt"), support::pattern(10, 1));
  EXPECT_EQ(files.at("hello.txt_2"), support::pattern(20, 2));
  EXPECT_NE(result.standardOutput.find("hello.txt_2  20 bytes, renamed, hello.txt taken\n"),
            std::string::npos)
      << result.standardOutput;
  const ProcessResult listed = d88({"info", image});
  EXPECT_NE(listed.standardOutput.find("hello.txt  hello.txt_2  ok"), std::string::npos)
      << listed.standardOutput;

  // A pattern without "/" matches names in any folder; with one, the path from the disk's
  // folder; -l writes nothing and lists what the run would write; -p the contents alone.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
  } cases[] = {
      {{"*.bin"}, {"after.bin", "d1/Second Folder/d3/deep.bin", "frag.bin"}},
      {{"-i", "*.bin"}, {"ONE.BIN", "after.bin", "d1/Second Folder/d3/deep.bin", "frag.bin"}},
      {{"d1/*"}, {"d1/Second Folder/d3/deep.bin"}},
      {{"*/d3/deep.bin", "empty"}, {"d1/Second Folder/d3/deep.bin", "empty"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(work.path() / "some");
    std::vector<std::string> arguments = {"extract", "-C", "some", image};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult some = d88(arguments);
    EXPECT_EQ(some.exitStatus, 0) << some.standardError;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written("some")) names.push_back(name);
    EXPECT_EQ(names, c.files) << c.arguments.back();
  }
  const ProcessResult dry = d88({"extract", "-l", "-C", "dry", image, "d1/*"});
  EXPECT_EQ(dry.exitStatus, 0);
  EXPECT_EQ(dry.standardOutput,
            "d1/Second Folder/d3/deep.bin  3000 bytes\n1 file, 3000 bytes would go into dry\n");
  EXPECT_FALSE(fs::exists(work.path() / "dry"));
  const ProcessResult out = d88({"extract", "-p", image, "hello.txt", "after.bin"});
  // Both entries named hello.txt, then after.bin.
  const Bytes both =
      support::concat({support::pattern(10, 1), support::pattern(20, 2), support::pattern(10, 6)});
  EXPECT_EQ(out.standardOutput, std::string(both.begin(), both.end()));

  // deep.bin twice in d3: a pattern with its folders selects both, the second as deep.bin_2.
  Bytes twice = raw;
  const size_t d1 = folderOf(twice, rootEntryOf(twice, "D1         "));
  const size_t second = folderOf(twice, entryIn(twice, d1, 32, "SECOND~1   "));
  const size_t d3 = folderOf(twice, entryIn(twice, second, 32, "D3         "));
  const size_t deep = entryIn(twice, d3, 32, "DEEP    BIN");
  std::memcpy(&twice[deep + 32], &twice[deep], 32);
  const std::string twiceImage = imagePath(support::diskOfRawImage(twice, geometry.raw));
  const ProcessResult deeper = d88({"extract", "-C", "twice", twiceImage, "*/d3/deep.bin"});
  EXPECT_EQ(deeper.exitStatus, 0) << deeper.standardError;
  EXPECT_EQ(written("twice").size(), 2u);
  EXPECT_EQ(written("twice").count("d1/Second Folder/d3/deep.bin_2"), 1u);
}

TEST_F(Fat12VerbsTest, FolderTimesAndNamesAsMtoolsReadsThem) {
  const Geometry& geometry = geometries()[2];
  Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
  // データ.TXT as its bytes in code page 932, which mtools under code page 932 copies out; a
  // date of month 13, which is no date and sets no time.
  std::memcpy(&raw[rootEntryOf(raw, "UPPER   TXT")], "\x83\x66\x81\x5B\x83\x5E  ", 8);
  const size_t after = rootEntryOf(raw, "AFTER   BIN");
  const int noDate = 20 << 9 | 13 << 5 | 1;
  raw[after + 24] = static_cast<uint8_t>(noDate & 0xFF);
  raw[after + 25] = static_cast<uint8_t>(noDate >> 8);
  support::Mtools japanese(raws.path());
  japanese.readCodePage932();
  const Fat12Files expected = japanese.copyOut(raw);
  ASSERT_EQ(expected.count(u8"データ.TXT"), 1u);
  const std::string image = imagePath(support::diskOfRawImage(raw, geometry.raw));
  const ProcessResult result = d88({"extract", "-C", "out", image});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  std::map<std::string, int64_t> times;
  const Fat12Files files = written("out", &times);
  EXPECT_EQ(files.size(), kTreeFiles.size());
  EXPECT_EQ(files.at(u8"データ.TXT"), expected.at(u8"データ.TXT"));
  EXPECT_GT(times.at("after.bin"), 1700000000);  // the time of the run
  const std::optional<JsonValue> document = infoJson(image);
  ASSERT_TRUE(document);
  for (const JsonValue& entry : (*document)["disks"].items.at(0)["files"].items) {
    if (entry["name"].text == "after.bin") {
      EXPECT_EQ(entry["modified"].kind, JsonValue::Kind::Null);
    }
    if (entry["name"].text == "hello.txt") {
      EXPECT_EQ(entry["modified"].kind, JsonValue::Kind::String);
    }
  }
  // With -r the 8.3 name keeps its bytes.
  const ProcessResult raw932 = d88({"extract", "-r", "-C", "raw", image, "*.TXT"});
  EXPECT_EQ(raw932.exitStatus, 0) << raw932.standardError;
  EXPECT_EQ(written("raw").count("\x83\x66\x81\x5B\x83\x5E.TXT"), 1u);
}

TEST_F(Fat12VerbsTest, FatBesideTheOtherFileSystemAndTheFileSystemForced) {
  const Geometry& geometry = geometries()[2];
  const Bytes raw = mtools.tree(geometry.format, geometry.clusterBytes);
  const Bytes other =
      support::FileSystemDisk().file({"README", 2, support::pattern(300, 9)}).build();
  const std::string image =
      imagePath(support::concat({other, support::diskOfRawImage(raw, geometry.raw)}));
  const ProcessResult result = d88({"extract", "-C", "out", image});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  Fat12Files expected;
  expected["disk00/README"] = support::pattern(300, 9);
  for (const auto& [name, bytes] : mtools.copyOut(raw)) expected["disk01/" + name] = bytes;
  EXPECT_EQ(written("out"), expected);
  const std::optional<JsonValue> document = infoJson(image);
  ASSERT_TRUE(document);
  EXPECT_EQ((*document)["disks"].items.at(0)["fileSystem"]["name"].text, "halftrack");
  EXPECT_EQ((*document)["disks"].items.at(1)["fileSystem"]["name"].text, "fat12");
  EXPECT_EQ((*document)["disks"].items.at(1)["files"].items.at(0)["path"].text, "disk01/hello.txt");

  // Forced: FAT12 read as the other file system has no directory; the other as FAT12, no volume.
  const ProcessResult asOther = d88({"info", "--file-system=halftrack", image});
  EXPECT_NE(asOther.standardOutput.find("  no directory: blank or another file system\n"),
            std::string::npos)
      << asOther.standardOutput;
  const ProcessResult asFat = d88({"extract", "--file-system", "fat12", "-C", "fat", image});
  EXPECT_EQ(asFat.standardOutput.substr(0, asFat.standardOutput.find('\n') + 1),
            "disk00: no FAT12 volume: its boot sector and FAT are not those of FAT12\n");
  EXPECT_EQ(written("fat").size(), kTreeFiles.size());
  for (const char* verb : {"info", "extract"}) {
    const ProcessResult unknown = d88({verb, "--file-system=ntfs", image});
    EXPECT_EQ(unknown.exitStatus, 1) << verb;
    EXPECT_EQ(unknown.standardError.substr(0, unknown.standardError.find('\n') + 1),
              "d88: unknown file system, not fat12 or halftrack: --file-system=ntfs\n");
  }
}

// A control byte in a long name is shown as the command line shows it, \x1B, and kept in JSON.
using Fat12NamesTest = support::ToolRunTest;

TEST_F(Fat12NamesTest, AControlByteOfALongNameIsShownAsItsHex) {
  Bytes raw = support::smallFat12RawImage();
  const std::string units = std::string("a\0d\0 \0", 6);  // of "Read me.txt", to its space
  const auto at = std::search(raw.begin(), raw.end(), units.begin(), units.end());
  ASSERT_NE(at, raw.end());
  *(at + 4) = 0x1B;
  const Bytes image = support::diskOfRawImage(raw, {512, 9, 2, 80});
  const ProcessResult text = info(image);
  EXPECT_NE(text.standardOutput.find("Read\\x1Bme.txt"), std::string::npos) << text.standardOutput;
  EXPECT_EQ(text.standardOutput.find("\x1B"), std::string::npos);
  const ProcessResult json = info(image, {"-j"});
  EXPECT_NE(json.standardOutput.find("\"name\": \"Read\\u001bme.txt\""), std::string::npos)
      << json.standardOutput;
}

}  // namespace
