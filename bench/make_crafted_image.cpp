// Makes the benchmark's crafted images, built as an attacker would against a reader that
// remembers its walks: long runs of records no search matches, tracks that start at a place of
// their own on every disk, more records than the reader's table holds, and sectors far apart.
// Every image has 64 disks; each disk has a directory track of its own, listing 64 files of
// 65,534 bytes at scattered clusters (4,096 files, 268 MB in all), while the tracks of the files
// reach, through negative offsets, into one region of records stored in disk 0. Every record
// claims 65,535 sectors in its track, so that no count ends a walk early.
//   make_crafted_image KIND OUTPUT
//   same              60,000 records alike, then the sectors; every track starts at the first
//                     record, so every search passes 60,000 records;
//   scattered         the same with every record different, and every track of every disk
//                     starting at its own record near the front;
//   chains            five chains of 65,535 records, more than the table holds; each begins with
//                     the sectors of every track, and track t of disk d starts at its own sectors
//                     in chain (d + t) mod 5, so that the sought sector is the first record of a
//                     track that goes on for 65,000 records;
//   staggered         the sectors of each track behind 64 records no search matches; track t of
//                     disk d starts d records into them, at a place of its own on every disk;
//   staggered-chains  the same tracks spread over five chains of 65,535 records;
//   far-apart         of every track the odd sectors in one half of the region, the even ones in
//                     the other, about 110 KB apart, so that a run of sectors goes back and forth;
//   beyond-the-table  ten chains of 65,535 records, each 63,000 records no search matches and
//                     then the sectors; every track of every disk starts at its own record near
//                     the front of one: long walks, none alike, over more records than the table
//                     holds.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "file_system_builder.h"

namespace {

using d88test::Bytes;
using d88test::SectorRecord;

constexpr int kDisks = 64;
constexpr int kFilesPerDisk = 64;
constexpr int kFileSize = 65534;
constexpr int kClusters = 256;
constexpr int kFirstFileTrack = 4;
constexpr int kLastFileTrack = kFirstFileTrack + (kClusters - 1) / 2 + 17;  // of the last cluster
constexpr int kSectorsPerTrack = 16;
constexpr int kSectorSize = 256;
constexpr int kRecordSize = d88test::kSectorHeaderSize + kSectorSize;
constexpr uint16_t kLargestCount = 0xFFFF;
constexpr int kChains = 5;
constexpr int kChainRecords = 0xFFFF;
// Chains enough to hold more records than the reader's table, which keeps 393,216.
constexpr int kChainsBeyondTheTable = 10;
constexpr int kTrackTableOffset = 0x20;
constexpr int kTrackEntrySize = 4;
constexpr int kDiskSizeOffset = 0x1C;
constexpr int kDirectoryTrack = 2;

// What a kind makes: the region of records, where each disk's tracks start in it, and the
// clusters its files start at.
struct Crafted {
  Bytes region;
  std::function<int64_t(int d, int t)> start;  // offset in the region
  int lastTrack = kLastFileTrack;
  int clusters = kClusters;
};

// A record that no search of the tool matches: its size code is never 1. Record k of a region
// is different from every other, or alike when `alike`.
SectorRecord filler(int k, bool alike) {
  SectorRecord r;
  r.C = alike ? 0xFF : static_cast<uint8_t>(k & 0xFF);
  r.H = alike ? 0xFF : static_cast<uint8_t>((k >> 8) & 0xFF);
  r.R = alike ? 0xFF : static_cast<uint8_t>((k >> 16) & 0xFF);
  r.N = 0x7F;
  r.sectorCount = kLargestCount;
  return r;
}

// Sector R of track t: at the first sector of every cluster the header of a 65,534-byte file,
// so that a file may start at any cluster.
SectorRecord sector(int t, int R) {
  SectorRecord r;
  r.C = static_cast<uint8_t>(t / 2);
  r.H = static_cast<uint8_t>(t % 2);
  r.R = static_cast<uint8_t>(R);
  r.sectorCount = kLargestCount;
  r.data = d88test::pattern(kSectorSize, static_cast<uint8_t>(t + R));
  if (R == 1 || R == 9) {
    const Bytes header = {0x00, kFileSize >> 8, kFileSize & 0xFF, 0x80, 0x00};
    std::copy(header.begin(), header.end(), r.data.begin());
  }
  return r;
}

// Appends a record and returns its offset in the region.
int64_t append(Bytes& region, const SectorRecord& record) {
  const auto at = static_cast<int64_t>(region.size());
  const Bytes bytes = record.bytes();
  region.insert(region.end(), bytes.begin(), bytes.end());
  return at;
}

// Appends the sectors of track t with the numbers that keep(R) takes; returns where they start.
int64_t appendTrack(Bytes& region, int t, const std::function<bool(int R)>& keep = {}) {
  const auto at = static_cast<int64_t>(region.size());
  for (int R = 1; R <= kSectorsPerTrack; ++R) {
    if (!keep || keep(R)) append(region, sector(t, R));
  }
  return at;
}

// A different start for every disk and track, spread over `records` places.
int spread(int d, int t, int records) { return (d * d88test::kTrackCount + t) * 7919 % records; }

Crafted sameOrScattered(bool scattered) {
  constexpr int kFiller = 60000;
  Crafted c;
  for (int k = 0; k < kFiller; ++k) append(c.region, filler(k, !scattered));
  for (int t = kFirstFileTrack; t <= kLastFileTrack; ++t) appendTrack(c.region, t);
  c.start = [scattered](int d, int t) {
    return scattered ? int64_t{d88test::kSectorHeaderSize} * spread(d, t, kDisks * d88test::kTrackCount)
                     : 0;
  };
  return c;
}

Crafted chains() {
  Crafted c;
  std::vector<std::vector<int64_t>> trackStart(kChains, std::vector<int64_t>(kLastFileTrack + 1));
  int k = 0;
  for (int chain = 0; chain < kChains; ++chain) {
    for (int t = kFirstFileTrack; t <= kLastFileTrack; ++t) {
      trackStart[chain][t] = appendTrack(c.region, t);
    }
    const int sectors = (kLastFileTrack - kFirstFileTrack + 1) * kSectorsPerTrack;
    for (int n = sectors; n < kChainRecords; ++n) append(c.region, filler(k++, false));
  }
  c.start = [trackStart](int d, int t) { return trackStart[(d + t) % kChains][t]; };
  return c;
}

Crafted staggered(bool overChains) {
  Crafted c;
  std::vector<int64_t> trackStart(kLastFileTrack + 1);
  int k = 0;
  const int chains = overChains ? kChains : 1;
  for (int chain = 0; chain < chains; ++chain) {
    int records = 0;
    for (int t = kFirstFileTrack; t <= kLastFileTrack; ++t) {
      if (t % chains != chain) continue;
      trackStart[t] = static_cast<int64_t>(c.region.size());
      for (int n = 0; n < kDisks; ++n) append(c.region, filler(k++, false));
      appendTrack(c.region, t);
      records += kDisks + kSectorsPerTrack;
    }
    for (; overChains && records < kChainRecords; ++records) append(c.region, filler(k++, false));
  }
  c.start = [trackStart](int d, int t) {
    return trackStart[t] + int64_t{d88test::kSectorHeaderSize} * d;
  };
  return c;
}

Crafted farApart() {
  // Files within the first 50 tracks: the odd sectors of those tracks fill about 110 KB.
  constexpr int kTracks = 50;
  Crafted c;
  c.lastTrack = kFirstFileTrack + kTracks - 1;
  c.clusters = 2 * (kTracks - 17);
  std::vector<int64_t> trackStart(c.lastTrack + 1);
  for (int t = kFirstFileTrack; t <= c.lastTrack; ++t) {
    trackStart[t] = appendTrack(c.region, t, [](int R) { return R % 2 == 1; });
  }
  for (int t = kFirstFileTrack; t <= c.lastTrack; ++t) {
    appendTrack(c.region, t, [](int R) { return R % 2 == 0; });
  }
  c.start = [trackStart](int, int t) { return trackStart[t]; };
  return c;
}

Crafted beyondTheTable() {
  constexpr int kSectors = (kLastFileTrack - kFirstFileTrack + 1) * kSectorsPerTrack;
  constexpr int kFiller = kChainRecords - kSectors;
  constexpr int kFrontStarts = 2000;
  Crafted c;
  std::vector<int64_t> chainStart(kChainsBeyondTheTable);
  int k = 0;
  for (int chain = 0; chain < kChainsBeyondTheTable; ++chain) {
    chainStart[chain] = static_cast<int64_t>(c.region.size());
    for (int n = 0; n < kFiller; ++n) append(c.region, filler(k++, false));
    for (int t = kFirstFileTrack; t <= kLastFileTrack; ++t) appendTrack(c.region, t);
  }
  c.start = [chainStart](int d, int t) {
    return chainStart[(d + t) % kChainsBeyondTheTable] +
           int64_t{d88test::kSectorHeaderSize} * spread(d, t, kFrontStarts);
  };
  return c;
}

// The directory track of disk d: 64 files at clusters scattered below `clusters`, a different
// start for every disk.
Bytes directoryTrack(int d, int clusters) {
  d88test::FileSystemDisk disk;
  for (int j = 0; j < kFilesPerDisk; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02dF%02d", d, j);
    disk.entry(d88test::directoryEntry(name, static_cast<uint8_t>((d * 29 + j * 97) % clusters)));
  }
  const Bytes built = disk.build();
  const size_t first = d88test::kDiskHeaderSize + size_t{kDirectoryTrack} * kSectorsPerTrack * kRecordSize;
  const size_t end = first + size_t{kSectorsPerTrack} * kRecordSize;
  return Bytes(built.begin() + static_cast<std::ptrdiff_t>(first),
               built.begin() + static_cast<std::ptrdiff_t>(end));
}

Bytes image(const Crafted& crafted) {
  // The region lies in disk 0, right after its header.
  const int64_t regionAt = d88test::kDiskHeaderSize;
  Bytes image;
  for (int d = 0; d < kDisks; ++d) {
    Bytes disk(d88test::kDiskHeaderSize, 0);
    const std::string name = "CRAFTED " + std::to_string(d);
    std::memcpy(disk.data(), name.data(), name.size());
    const auto diskOffset = static_cast<int64_t>(image.size());
    if (d == 0) disk.insert(disk.end(), crafted.region.begin(), crafted.region.end());
    d88test::writeLe32(disk, kTrackTableOffset + kTrackEntrySize * kDirectoryTrack,
                       static_cast<int32_t>(disk.size()));
    const Bytes directory = directoryTrack(d, crafted.clusters);
    disk.insert(disk.end(), directory.begin(), directory.end());
    for (int t = kFirstFileTrack; t <= crafted.lastTrack; ++t) {
      const int64_t position = regionAt + crafted.start(d, t);
      d88test::writeLe32(disk, kTrackTableOffset + kTrackEntrySize * static_cast<size_t>(t),
                         static_cast<int32_t>(position - diskOffset));
    }
    d88test::writeLe32(disk, kDiskSizeOffset, static_cast<int32_t>(disk.size()));
    image.insert(image.end(), disk.begin(), disk.end());
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::pair<std::string, std::function<Crafted()>>> kinds = {
      {"same", [] { return sameOrScattered(false); }},
      {"scattered", [] { return sameOrScattered(true); }},
      {"chains", chains},
      {"staggered", [] { return staggered(false); }},
      {"staggered-chains", [] { return staggered(true); }},
      {"far-apart", farApart},
      {"beyond-the-table", beyondTheTable},
  };
  for (const auto& [name, make] : kinds) {
    if (argc == 3 && name == argv[1]) return d88test::writeFile(argv[2], image(make())) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: make_crafted_image KIND OUTPUT\n  KIND:");
  for (const auto& kind : kinds) std::fprintf(stderr, " %s", kind.first.c_str());
  std::fprintf(stderr, "\n");
  return 1;
}
