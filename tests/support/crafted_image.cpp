#include "crafted_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "file_system_builder.h"

namespace support {

namespace {

constexpr int kRecordSize = kSectorHeaderSize + kSectorSize;
constexpr uint16_t kLargestCount = 0xFFFF;
constexpr int kLargeStep = 7919;  // a prime: spreads starts over a range
constexpr int kLargestDataSize = 0xFFFF;
constexpr int kLongChainDataSize = 128;  // long-chains-wide

// What a kind makes: the region of records, where each disk's tracks start in it, the last file
// track and the clusters its files start below.
struct Region {
  Bytes records;
  std::function<int64_t(int d, int t)> start;  // offset in the region
  int lastTrack = 0;
  int clusters = 0;
  // The first track start() gives; from 0, the directory's track too, and the disks have no
  // directory of their own.
  int firstTrack = kFirstFileTrack;
};

// The tracks a file of the scale's size reaches from its first one, at most.
int tracksPerFile(const CraftedScale& scale) {
  const int sectors = (scale.fileSize + kFileHeaderSize + kSectorSize - 1) / kSectorSize;
  return (sectors + kSectorsPerTrack - 1) / kSectorsPerTrack;
}

int lastTrackFor(int clusters, const CraftedScale& scale) {
  return kFirstFileTrack + (clusters - 1) / 2 + tracksPerFile(scale);
}

int sectorsUpTo(int lastTrack) { return (lastTrack - kFirstFileTrack + 1) * kSectorsPerTrack; }

// A record that no search of the tool matches: its size code is never 1. Record k of a region
// differs from every other, or is alike when `alike`.
SectorRecord filler(int k, bool alike) {
  SectorRecord r;
  r.C = alike ? 0xFF : static_cast<uint8_t>(k & 0xFF);
  r.H = alike ? 0xFF : static_cast<uint8_t>((k >> 8) & 0xFF);
  r.R = alike ? 0xFF : static_cast<uint8_t>((k >> 16) & 0xFF);
  r.N = 0x7F;
  r.sectorCount = kLargestCount;
  return r;
}

// A record of a usual key, a cylinder and head of a track and a size code of 128 bytes, that no
// search of the tool matches, with `dataSize` bytes of data.
SectorRecord usualFiller(int k, int dataSize) {
  SectorRecord r;
  r.C = static_cast<uint8_t>(k % (kTrackCount / 2));
  r.H = static_cast<uint8_t>(k / (kTrackCount / 2) % 2);
  r.R = static_cast<uint8_t>(k & 0xFF);
  r.N = 0;
  r.sectorCount = kLargestCount;
  r.data = Bytes(static_cast<size_t>(dataSize), static_cast<uint8_t>(k));
  return r;
}

// Sector R of track t; the first sector of every cluster holds a file header.
SectorRecord sector(int t, int R, const CraftedScale& scale) {
  SectorRecord r;
  r.C = static_cast<uint8_t>(t / 2);
  r.H = static_cast<uint8_t>(t % 2);
  r.R = static_cast<uint8_t>(R);
  r.sectorCount = kLargestCount;
  r.data = pattern(kSectorSize, static_cast<uint8_t>(t + R));
  if (R == 1 || R == 9) {
    const Bytes header = {0x00, static_cast<uint8_t>(scale.fileSize >> 8),
                          static_cast<uint8_t>(scale.fileSize & 0xFF), 0x80, 0x00};
    std::copy(header.begin(), header.end(), r.data.begin());
  }
  return r;
}

int64_t append(Bytes& region, const SectorRecord& record) {
  const auto at = static_cast<int64_t>(region.size());
  const Bytes bytes = record.bytes();
  region.insert(region.end(), bytes.begin(), bytes.end());
  return at;
}

// Appends the sectors of track t whose numbers keep(R) takes; returns where they start.
int64_t appendTrack(Bytes& region, int t, const CraftedScale& scale,
                    const std::function<bool(int R)>& keep = {}) {
  const auto at = static_cast<int64_t>(region.size());
  for (int R = 1; R <= kSectorsPerTrack; ++R) {
    if (!keep || keep(R)) append(region, sector(t, R, scale));
  }
  return at;
}

// A different place for every disk and track, spread over `places`.
int spread(int d, int t, int places) { return (d * kTrackCount + t) * kLargeStep % places; }

Region sameOrScattered(bool scattered, const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  for (int k = 0; k < scale.fillers; ++k) append(r.records, filler(k, !scattered));
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) appendTrack(r.records, t, scale);
  const int places = std::min(scale.fillers, scale.disks * kTrackCount);
  r.start = [scattered, places](int d, int t) {
    return scattered ? int64_t{kSectorHeaderSize} * spread(d, t, places) : 0;
  };
  return r;
}

Region chains(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<std::vector<int64_t>> trackStart(static_cast<size_t>(scale.chains),
                                               std::vector<int64_t>(r.lastTrack + 1));
  int k = 0;
  for (int chain = 0; chain < scale.chains; ++chain) {
    for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
      trackStart[static_cast<size_t>(chain)][static_cast<size_t>(t)] =
          appendTrack(r.records, t, scale);
    }
    for (int n = sectorsUpTo(r.lastTrack); n < scale.chainRecords; ++n) {
      append(r.records, filler(k++, false));
    }
  }
  const int count = scale.chains;
  r.start = [trackStart, count](int d, int t) {
    return trackStart[static_cast<size_t>((d + t) % count)][static_cast<size_t>(t)];
  };
  return r;
}

Region staggered(bool overChains, const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<int64_t> trackStart(static_cast<size_t>(r.lastTrack + 1));
  int k = 0;
  const int chains = overChains ? scale.chains : 1;
  for (int chain = 0; chain < chains; ++chain) {
    int records = 0;
    for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
      if (t % chains != chain) continue;
      trackStart[static_cast<size_t>(t)] = static_cast<int64_t>(r.records.size());
      for (int n = 0; n < scale.disks; ++n) append(r.records, filler(k++, false));
      appendTrack(r.records, t, scale);
      records += scale.disks + kSectorsPerTrack;
    }
    for (; overChains && records < scale.chainRecords; ++records) {
      append(r.records, filler(k++, false));
    }
  }
  r.start = [trackStart](int d, int t) {
    return trackStart[static_cast<size_t>(t)] + int64_t{kSectorHeaderSize} * d;
  };
  return r;
}

Region farApart(const CraftedScale& scale) {
  Region r;
  r.lastTrack = kFirstFileTrack + scale.farApartTracks - 1;
  r.clusters = 2 * (scale.farApartTracks - tracksPerFile(scale) + 1);
  std::vector<int64_t> trackStart(static_cast<size_t>(r.lastTrack + 1));
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
    trackStart[static_cast<size_t>(t)] =
        appendTrack(r.records, t, scale, [](int R) { return R % 2 == 1; });
  }
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
    appendTrack(r.records, t, scale, [](int R) { return R % 2 == 0; });
  }
  r.start = [trackStart](int, int t) { return trackStart[static_cast<size_t>(t)]; };
  return r;
}

Region beyondTheTable(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<int64_t> chainStart(static_cast<size_t>(scale.chainsBeyondTheTable));
  int k = 0;
  for (int chain = 0; chain < scale.chainsBeyondTheTable; ++chain) {
    chainStart[static_cast<size_t>(chain)] = static_cast<int64_t>(r.records.size());
    for (int n = sectorsUpTo(r.lastTrack); n < scale.chainRecords; ++n) {
      append(r.records, filler(k++, false));
    }
    for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) appendTrack(r.records, t, scale);
  }
  const int count = scale.chainsBeyondTheTable;
  const int places = scale.frontStarts;
  r.start = [chainStart, count, places](int d, int t) {
    return chainStart[static_cast<size_t>((d + t) % count)] +
           int64_t{kSectorHeaderSize} * spread(d, t, places);
  };
  return r;
}

// Records of the scale's wide size that no search matches, then the sectors; the tracks that
// `ownStart` takes start at a wide record of their own, the others at their sectors.
Region wide(int records, const std::function<bool(int t)>& ownStart, const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  const int64_t size = kSectorHeaderSize + scale.wideRecordSize;
  for (int k = 0; k < records; ++k) {
    SectorRecord record = filler(k, false);
    record.data = Bytes(static_cast<size_t>(scale.wideRecordSize), static_cast<uint8_t>(k));
    append(r.records, record);
  }
  std::vector<int64_t> sectors(static_cast<size_t>(r.lastTrack + 1));
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
    sectors[static_cast<size_t>(t)] = appendTrack(r.records, t, scale);
  }
  r.start = [=](int d, int t) {
    return ownStart(t) ? size * spread(d, t, records) : sectors[static_cast<size_t>(t)];
  };
  return r;
}

// Chain records that hold the starts of the tracks in their data, 4,095 each, every start a
// record whose data reaches to a record of the chain after its holder, at depths that differ;
// then the rest of the fillers and the sectors.
Region mergingChains(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  const int tracks = r.lastTrack - kFirstFileTrack + 1;
  const int starts = scale.disks * tracks;
  constexpr int kPerHolder = (kLargestDataSize - kSectorHeaderSize) / kSectorHeaderSize;
  const int holders = (starts + kPerHolder - 1) / kPerHolder;
  // After each holder, as many fillers as the deepest start of it reaches, then the next holder.
  const int part = std::max(1, std::min(kPerHolder / 2 + 1, scale.fillers / holders));
  std::vector<int64_t> startAt(static_cast<size_t>(starts));
  int k = 0;
  for (int h = 0; h < holders; ++h) {
    SectorRecord holder = filler(k++, false);
    holder.data = Bytes(kLargestDataSize, 0);
    const int64_t dataAt = static_cast<int64_t>(r.records.size()) + kSectorHeaderSize;
    for (int n = 0; n < kPerHolder && h * kPerHolder + n < starts; ++n) {
      // Start n lands on filler n / 2 of the part after its holder.
      SectorRecord jumper = filler(k++, false);
      const int64_t at = int64_t{kSectorHeaderSize} * n;
      const int64_t landing = kLargestDataSize + int64_t{kSectorHeaderSize} * ((n / 2) % part);
      jumper.data = Bytes(static_cast<size_t>(landing - at - kSectorHeaderSize), 0);
      const Bytes bytes = jumper.bytes();
      std::copy(bytes.begin(), bytes.begin() + kSectorHeaderSize,
                holder.data.begin() + static_cast<std::ptrdiff_t>(at));
      startAt[static_cast<size_t>(h * kPerHolder + n)] = dataAt + at;
    }
    append(r.records, holder);
    for (int n = 0; n < part; ++n) append(r.records, filler(k++, false));
  }
  for (int n = holders * (part + 1); n < scale.fillers; ++n) append(r.records, filler(k++, false));
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) appendTrack(r.records, t, scale);
  r.start = [startAt, tracks](int d, int t) {
    return startAt[static_cast<size_t>(d * tracks + t - kFirstFileTrack)];
  };
  return r;
}

// Starts in a run of adjacent records, then fillers alike, then the sectors.
Region adjacentStarts(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  const int tracks = r.lastTrack - kFirstFileTrack + 1;
  int k = 0;
  // The walk from the first start passes every start and every filler, so that together they
  // stay within the fillers of the scale: every walk reaches its sectors before its count ends.
  const int starts = scale.disks * tracks;
  for (int n = 0; n < starts; ++n) append(r.records, filler(k++, false));
  for (int n = starts; n < scale.fillers; ++n) append(r.records, filler(k++, true));
  for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) appendTrack(r.records, t, scale);
  r.start = [tracks](int d, int t) {
    return int64_t{kSectorHeaderSize} * (d * tracks + t - kFirstFileTrack);
  };
  return r;
}

// Chains of records of usual keys, each ending in the sectors of the tracks of one file, where
// the files of every disk lie.
Region longChains(int dataSize, const CraftedScale& scale) {
  Region r;
  r.clusters = 1;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<int64_t> chainStart(static_cast<size_t>(scale.longChains));
  int k = 0;
  for (int chain = 0; chain < scale.longChains; ++chain) {
    chainStart[static_cast<size_t>(chain)] = static_cast<int64_t>(r.records.size());
    for (int n = 0; n < scale.longChainRecords; ++n) append(r.records, usualFiller(k++, dataSize));
    for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) appendTrack(r.records, t, scale);
  }
  const int count = scale.longChains;
  r.start = [chainStart, count](int d, int t) {
    return chainStart[static_cast<size_t>((d + t) % count)];
  };
  return r;
}

// adjacent-starts with its starts in falling order of disks and tracks.
Region fallingStarts(const CraftedScale& scale) {
  Region r = adjacentStarts(scale);
  const int tracks = r.lastTrack - kFirstFileTrack + 1;
  const int starts = scale.disks * tracks;
  r.start = [tracks, starts](int d, int t) {
    return int64_t{kSectorHeaderSize} * (starts - 1 - (d * tracks + t - kFirstFileTrack));
  };
  return r;
}

// Sector k of every track, for k from 1 to 16, each in a region of its own.
Region sectorRegions(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<int64_t> trackStart(static_cast<size_t>(r.lastTrack + 1));
  for (int R = 1; R <= kSectorsPerTrack; ++R) {
    for (int t = kFirstFileTrack; t <= r.lastTrack; ++t) {
      const int64_t at = append(r.records, sector(t, R, scale));
      if (R == 1) trackStart[static_cast<size_t>(t)] = at;
    }
  }
  r.start = [trackStart](int, int t) { return trackStart[static_cast<size_t>(t)]; };
  return r;
}

// A chain of records of its own cylinder and head for every track index.
Region ownTrackChains(const CraftedScale& scale) {
  Region r;
  r.firstTrack = 0;
  r.lastTrack = kTrackCount - 1;
  std::vector<int64_t> chainStart(static_cast<size_t>(kTrackCount));
  for (int t = 0; t < kTrackCount; ++t) {
    chainStart[static_cast<size_t>(t)] = static_cast<int64_t>(r.records.size());
    for (int n = 0; n < scale.ownTrackRecords; ++n) {
      SectorRecord record = filler(n, false);
      record.C = static_cast<uint8_t>(t / 2);
      record.H = static_cast<uint8_t>(t % 2);
      append(r.records, record);
    }
  }
  r.start = [chainStart](int, int t) { return chainStart[static_cast<size_t>(t)]; };
  return r;
}

// Pairs of chains whose records take turns: every record's 16 bytes of data are the header of
// the record after it, which belongs to the other chain.
Region interleavedChains(const CraftedScale& scale) {
  Region r;
  r.clusters = scale.clusters;
  r.lastTrack = lastTrackFor(r.clusters, scale);
  std::vector<int64_t> chainStart;
  int k = 0;
  for (int pair = 0; pair < scale.interleavedPairs; ++pair) {
    chainStart.push_back(static_cast<int64_t>(r.records.size()));
    chainStart.push_back(static_cast<int64_t>(r.records.size()) + kSectorHeaderSize);
    for (int n = 0; n < 2 * scale.interleavedRecords; ++n) {
      SectorRecord record = filler(k++, false);
      record.dataSize = kSectorHeaderSize;
      const Bytes bytes = record.bytes();
      r.records.insert(r.records.end(), bytes.begin(), bytes.begin() + kSectorHeaderSize);
    }
  }
  r.records.resize(r.records.size() + kSectorHeaderSize);  // the last record's data
  const int tracks = r.lastTrack - kFirstFileTrack + 1;
  r.start = [chainStart, tracks](int d, int t) {
    return chainStart[static_cast<size_t>((d * tracks + t) % chainStart.size())];
  };
  return r;
}

// Scattered starts over fillers and nothing after them.
Region nothingToWrite(const CraftedScale& scale) {
  Region r = sameOrScattered(true, scale);
  r.records.resize(static_cast<size_t>(scale.fillers) * kSectorHeaderSize);
  return r;
}

Region regionOf(CraftedKind kind, const CraftedScale& scale) {
  switch (kind) {
    case CraftedKind::same:
      return sameOrScattered(false, scale);
    case CraftedKind::scattered:
      return sameOrScattered(true, scale);
    case CraftedKind::chains:
      return chains(scale);
    case CraftedKind::staggered:
      return staggered(false, scale);
    case CraftedKind::staggeredChains:
      return staggered(true, scale);
    case CraftedKind::farApart:
      return farApart(scale);
    case CraftedKind::wideRecords:
      return wide(scale.wideRecords, [](int) { return true; }, scale);
    case CraftedKind::everyOtherTrack:
      return wide(scale.wideRecords - 6, [](int t) { return t % 2 == 0; }, scale);
    case CraftedKind::mergingChains:
      return mergingChains(scale);
    case CraftedKind::adjacentStarts:
      return adjacentStarts(scale);
    case CraftedKind::nothingToWrite:
      return nothingToWrite(scale);
    case CraftedKind::longChains:
      return longChains(0, scale);
    case CraftedKind::longChainsWide:
      return longChains(kLongChainDataSize, scale);
    case CraftedKind::fallingStarts:
      return fallingStarts(scale);
    case CraftedKind::sectorRegions:
      return sectorRegions(scale);
    case CraftedKind::ownTrackChains:
      return ownTrackChains(scale);
    case CraftedKind::interleavedChains:
      return interleavedChains(scale);
    case CraftedKind::beyondTheTable:
      break;
  }
  return beyondTheTable(scale);
}

// The directory track of disk d: its files at clusters scattered below `clusters`, a different
// start for every disk.
Bytes directoryTrack(int d, int clusters, const CraftedScale& scale) {
  FileSystemDisk disk;
  for (int j = 0; j < scale.filesPerDisk; ++j) {
    char name[24];
    std::snprintf(name, sizeof name, "D%02dF%02d", d % 100, j % 100);
    disk.entry(directoryEntry(name, static_cast<uint8_t>((d * 29 + j * 97) % clusters)));
  }
  const Bytes built = disk.build();
  const size_t first =
      kDiskHeaderSize + size_t{kDirectoryTrack} * kSectorsPerTrack * kRecordSize;
  const size_t end = first + size_t{kSectorsPerTrack} * kRecordSize;
  return Bytes(built.begin() + static_cast<std::ptrdiff_t>(first),
               built.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

const std::vector<CraftedKindName>& craftedKinds() {
  static const std::vector<CraftedKindName> kinds = {
      {CraftedKind::same, "same"},
      {CraftedKind::scattered, "scattered"},
      {CraftedKind::chains, "chains"},
      {CraftedKind::staggered, "staggered"},
      {CraftedKind::staggeredChains, "staggered-chains"},
      {CraftedKind::farApart, "far-apart"},
      {CraftedKind::beyondTheTable, "beyond-the-table"},
      {CraftedKind::wideRecords, "wide-records"},
      {CraftedKind::everyOtherTrack, "every-other-track"},
      {CraftedKind::mergingChains, "merging-chains"},
      {CraftedKind::adjacentStarts, "adjacent-starts"},
      {CraftedKind::nothingToWrite, "nothing-to-write"},
      {CraftedKind::longChains, "long-chains"},
      {CraftedKind::longChainsWide, "long-chains-wide"},
      {CraftedKind::fallingStarts, "falling-starts"},
      {CraftedKind::sectorRegions, "sector-regions"},
      {CraftedKind::ownTrackChains, "own-track-chains"},
      {CraftedKind::interleavedChains, "interleaved-chains"},
  };
  return kinds;
}

bool craftedFilesRunWhole(CraftedKind kind) {
  return kind != CraftedKind::nothingToWrite && kind != CraftedKind::ownTrackChains &&
         kind != CraftedKind::interleavedChains;
}

bool craftedDisksHaveDirectories(CraftedKind kind) { return kind != CraftedKind::ownTrackChains; }

Bytes craftedImage(CraftedKind kind, const CraftedScale& scale) {
  const Region region = regionOf(kind, scale);
  // The region lies in disk 0, right after its header.
  const int64_t regionAt = kDiskHeaderSize;
  Bytes image;
  for (int d = 0; d < scale.disks; ++d) {
    Bytes disk(kDiskHeaderSize, 0);
    const std::string name = "CRAFTED " + std::to_string(d);
    std::memcpy(disk.data(), name.data(), name.size());
    const auto diskOffset = static_cast<int64_t>(image.size());
    if (d == 0) disk.insert(disk.end(), region.records.begin(), region.records.end());
    if (region.firstTrack > kDirectoryTrack) {
      writeLe32(disk, kTrackTableOffset + kTrackEntrySize * kDirectoryTrack,
                static_cast<int32_t>(disk.size()));
      const Bytes directory = directoryTrack(d, region.clusters, scale);
      disk.insert(disk.end(), directory.begin(), directory.end());
    }
    for (int t = region.firstTrack; t <= region.lastTrack; ++t) {
      const int64_t position = regionAt + region.start(d, t);
      writeLe32(disk, kTrackTableOffset + kTrackEntrySize * static_cast<size_t>(t),
                static_cast<int32_t>(position - diskOffset));
    }
    writeLe32(disk, kDiskSizeOffset, static_cast<int32_t>(disk.size()));
    image.insert(image.end(), disk.begin(), disk.end());
  }
  return image;
}

}  // namespace support
