// The map of a disk the page draws: each present track's records in storage order, each with
// what its file system keeps there, and the sectors it keeps that no record holds; on disks of
// d88extract's file system and of FAT12.
#include "disk_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "d88_builder.h"
#include "fat12_image.h"
#include "json_value.h"
#include "page_images.h"
#include "scratch_directory.h"

namespace {

using support::JsonValue;

// What the map says of every sector of a kind: (track, R) by kind and entry.
using Sectors = std::map<std::tuple<std::string, int>, int>;  // (kind, entry): how many

class DiskMapTest : public ::testing::Test {
 protected:
  JsonValue mapOf(const support::Bytes& image, int32_t disk) {
    const std::string path = scratch / "image.d88";
    EXPECT_TRUE(support::writeFile(path, image));
    static image::D88Image reader;
    static web::MapStorage storage;
    reader.keepListingSurveys(true);
    EXPECT_TRUE(reader.open(path.c_str()));
    std::FILE* out = std::tmpfile();
    EXPECT_TRUE(web::writeDiskMap(reader, disk, storage, out));
    std::rewind(out);
    std::string document;
    for (int c; (c = std::fgetc(out)) != EOF;) document += static_cast<char>(c);
    std::fclose(out);
    std::string error;
    const auto parsed = support::parseJson(document, error);
    EXPECT_TRUE(parsed.has_value()) << error << "\n" << document.substr(0, 400);
    return parsed.value_or(JsonValue());
  }
  // How many records, and missing sectors, of each kind and entry the map holds.
  static Sectors count(const JsonValue& map, const char* list) {
    Sectors sectors;
    for (const JsonValue& track : map["tracks"].items) {
      for (const JsonValue& record : track[list].items) {
        ++sectors[{record.items[4].text, record.items[5].integer()}];
      }
    }
    return sectors;
  }
  support::ScratchDirectory scratch;
};

TEST_F(DiskMapTest, SaysWhatDirectoryAndFilesOfTheHalfTrackSystemHold) {
  const JsonValue map = mapOf(support::pageTestImage(), 0);
  EXPECT_EQ(map["fileSystem"].text, "halftrack");
  const Sectors held = count(map, "shown");

  // The directory's 8 sectors; README (17 bytes) 1 sector, LONG (2,000 bytes and the header) 8,
  // of which the fourth is missing; GONE's only sector is missing.
  EXPECT_EQ((held.at({"directory", -1})), 8);
  EXPECT_EQ((held.at({"file", 0})), 1);
  EXPECT_EQ((held.at({"file", 4})), 7);
  EXPECT_EQ(held.count({"file", 5}), 0u);
  EXPECT_EQ(count(map, "missing"), (Sectors{{{"file", 4}, 1}, {{"file", 5}, 1}}));
  int records = 0;
  for (const JsonValue& track : map["tracks"].items) {
    records += static_cast<int>(track["shown"].items.size()) + track["more"].integer();
    EXPECT_EQ(static_cast<int>(track["shown"].items.size()) + track["more"].integer(),
              track["records"].integer());
  }
  EXPECT_GT(records, 0);
  EXPECT_GT(held.at({"free", -1}), 0);
}

TEST_F(DiskMapTest, SaysWhatTheAreasAndChainsOfFat12Hold) {
  const JsonValue map = mapOf(support::smallFat12Disk(), 0);
  EXPECT_EQ(map["fileSystem"].text, "fat12");
  const Sectors held = count(map, "shown");
  EXPECT_TRUE(count(map, "missing").empty());
  // "Read me.txt" (2,972 bytes) first, then the folder DOCS (one cluster) and its NOTE.TXT (5
  // bytes), each in whole clusters of two 512-byte sectors.
  EXPECT_EQ(map["sizeCode"].integer(), 2);
  EXPECT_EQ((held.at({"file", 0})), 2 * 3);
  EXPECT_EQ((held.at({"folder", 1})), 2);
  EXPECT_EQ((held.at({"file", 2})), 2);
  // The boot sector, two FATs of 3 sectors and the root folder of 112 entries (7 sectors).
  EXPECT_EQ((held.at({"boot", -1})), 1);
  EXPECT_EQ((held.at({"fat", -1})), 2 * 3);
  EXPECT_EQ((held.at({"root", -1})), 7);
}

// A record of an ID the file system keeps met again is repeated; one of another size code or with
// the ID of another cylinder or head holds nothing of it.
TEST_F(DiskMapTest, SaysWhatRecordsTheFileSystemDoesNotRead) {
  using support::sectorRecord;
  const auto empty = [](int) { return support::filled(256, 0xFF); };  // no directory entry
  support::Track directory = support::standardTrack(2, 16, 1, empty);
  directory.push_back(sectorRecord(1, 0, 4, 1, 18, support::filled(256, 0xFF)));
  support::Track odd = support::standardTrack(5);
  odd.push_back(sectorRecord(2, 1, 17, 2, 18, support::filled(512, 0)));
  odd.push_back(sectorRecord(9, 0, 18, 1, 18, support::filled(256, 0)));
  // Every record of the two tracks counts the track's records, so that the walk takes them all.
  for (support::Track* track : {&directory, &odd}) {
    for (support::SectorRecord& record : *track) {
      record.sectorCount = static_cast<uint16_t>(track->size());
    }
  }
  support::DiskBuilder disk;
  for (int t = 0; t < 5; ++t) disk.track(t, t == 2 ? directory : support::standardTrack(t));
  disk.track(5, odd);
  const JsonValue map = mapOf(disk.build(), 0);
  const Sectors held = count(map, "shown");
  EXPECT_EQ((held.at({"directory", -1})), 8);
  EXPECT_EQ((held.at({"repeated", -1})), 1);
  EXPECT_EQ((held.at({"other-size", -1})), 1);
  EXPECT_EQ((held.at({"other-place", -1})), 1);
  EXPECT_EQ(held.count({"file", 0}), 0u);
}

// A track of more records than the map shows: the first 4,096 in storage order, and how many more.
TEST_F(DiskMapTest, ATrackOfMoreRecordsThanItShowsSaysHowManyMore) {
  constexpr int kRecords = web::kMostMappedRecords + 904;
  support::Track many;
  for (int k = 0; k < kRecords; ++k) {
    many.push_back(support::sectorRecord(2, 0, static_cast<uint8_t>(1 + k % 16), 0, kRecords,
                                         support::filled(128, 0)));
  }
  support::DiskBuilder disk;
  for (int t = 0; t < 4; ++t) disk.track(t, support::standardTrack(t));
  disk.track(4, many);
  const JsonValue map = mapOf(disk.build(), 0);
  const JsonValue* track = nullptr;
  for (const JsonValue& t : map["tracks"].items) {
    if (t["index"].integer() == 4) track = &t;
  }
  ASSERT_NE(track, nullptr);
  EXPECT_EQ((*track)["records"].integer(), kRecords);
  EXPECT_EQ((*track)["shown"].items.size(), static_cast<size_t>(web::kMostMappedRecords));
  EXPECT_EQ((*track)["more"].integer(), 904);
  EXPECT_EQ((*track)["shown"].items[17].items[2].integer(), 2);  // R of the 18th record
}

}  // namespace
