/*
 * Builds disk images from files held in memory. FileSystemDisk gathers directory entries, a sparse
 * map of written sectors and a set of removed ones through calls that can be chained; build() then
 * lays the directory over the sectors and turns them into tracks. The free functions make ready
 * disks and contents on top of it.
 */
#include "file_system_builder.h"

#include <algorithm>
#include <vector>

namespace support {

namespace {
constexpr size_t kEntrySize = 32;
constexpr size_t kEntryCount = 64;
constexpr size_t kNameSize = 8;
constexpr size_t kClusterOffset = 14;
}  // namespace

std::string manyFilesName(int d, int j) { return "D" + std::to_string(d) + "F" + std::to_string(j); }

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes diskOfNamedFiles(const std::vector<std::string>& names) {
  FileSystemDisk disk;
  // Clusters are handed out one per name, so contents beyond 2043 bytes would run into the next
  // file's cluster.
  uint8_t cluster = 0;
  for (const std::string& name : names) disk.file({name, cluster++, textBytes(name)});
  return disk.build();
}

Bytes disksOfManyFiles(int disks) {
  // As many files as the directory has entries, so each disk's directory is exactly full.
  constexpr int kFiles = 64;
  std::vector<Bytes> built;
  for (int d = 0; d < disks; ++d) {
    FileSystemDisk disk;
    for (int j = 0; j < kFiles; ++j) {
      disk.file({manyFilesName(d, j), static_cast<uint8_t>(j), {static_cast<uint8_t>(j)}});
    }
    built.push_back(disk.build());
  }
  return concat(built);
}

Bytes directoryEntry(const std::string& name, uint8_t cluster) {
  Bytes entry(kEntrySize, 0);
  for (size_t i = 0; i < kNameSize; ++i) {
    entry[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0x20;
  }
  entry[kClusterOffset] = cluster;
  return entry;
}

// Since 256 mod 251 is 5, neighbouring sectors start at different values, which lets a comparison
// notice swapped or repeated sectors.
Bytes pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((seed + i) % 251);
  return bytes;
}

FileSystemDisk& FileSystemDisk::diskName(const std::string& name) {
  name_ = name;
  return *this;
}

FileSystemDisk& FileSystemDisk::entry(const Bytes& bytes) {
  entries_.push_back(bytes);
  return *this;
}

FileSystemDisk& FileSystemDisk::file(const DiskFile& diskFile) {
  entry(directoryEntry(diskFile.name, diskFile.cluster));
  // Without a storedSize the length is cut to 16 bits: 65536 bytes would be stored as 0.
  const uint16_t size =
      diskFile.storedSize.value_or(static_cast<uint16_t>(diskFile.contents.size()));
  Bytes run = {0x00, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size & 0xFF),
               static_cast<uint8_t>(diskFile.memoryOffset >> 8),
               static_cast<uint8_t>(diskFile.memoryOffset & 0xFF)};
  run.insert(run.end(), diskFile.contents.begin(), diskFile.contents.end());
  // A cluster is half a track, 8 sectors: cluster 5 starts at track 4 + 2, sector 1 + 8 = 9.
  return write(kFirstFileTrack + diskFile.cluster / 2, 1 + 8 * (diskFile.cluster % 2), run);
}

// Creates the sector with zeros on first use and lengthens the disk to include its track. An
// existing sector keeps its bytes, so a shorter later write replaces only its beginning.
Bytes& FileSystemDisk::sector(int trackIndex, int R) {
  trackCount_ = std::max(trackCount_, trackIndex + 1);
  Bytes& bytes = sectors_[{trackIndex, R}];
  bytes.resize(kSectorSize, 0);
  return bytes;
}

FileSystemDisk& FileSystemDisk::write(int trackIndex, int R, const Bytes& bytes) {
  for (size_t done = 0; done < bytes.size(); done += kSectorSize) {
    const size_t take = std::min<size_t>(kSectorSize, bytes.size() - done);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), take,
                sector(trackIndex, R).begin());
    if (++R > kSectorsPerTrack) {
      R = 1;
      ++trackIndex;
    }
  }
  return *this;
}

FileSystemDisk& FileSystemDisk::removeSector(int trackIndex, int R) {
  // Only noted here and applied in build(), so a removed sector stays out even if it is written
  // later.
  removed_.insert({trackIndex, R});
  return *this;
}

FileSystemDisk& FileSystemDisk::tracks(int count) {
  trackCount_ = std::max(trackCount_, count);
  return *this;
}

FileSystemDisk& FileSystemDisk::onlyWrittenSectors() {
  onlyWritten_ = true;
  return *this;
}

Bytes FileSystemDisk::directory() const {
  // 64 entries of 32 bytes fill sectors 4 to 11. Entries past the 64th are dropped, though file()
  // has still written their data.
  Bytes area(kEntryCount * kEntrySize, 0xFF);
  for (size_t j = 0; j < entries_.size() && j < kEntryCount; ++j) {
    std::copy(entries_[j].begin(), entries_[j].end(), area.begin() + j * kEntrySize);
  }
  return area;
}

Bytes FileSystemDisk::build() const {
  // Working on a copy keeps build() repeatable. The directory goes in last and replaces anything
  // written to its sectors.
  FileSystemDisk disk = *this;
  disk.write(kDirectoryTrack, kDirectoryFirstSector, directory());
  DiskBuilder builder;
  builder.name(name_);
  for (int t = 0; t < disk.trackCount_; ++t) {
    Track track = standardTrack(t, kSectorsPerTrack, 1, [&](int R) {
      const auto found = disk.sectors_.find({t, R});
      return found == disk.sectors_.end() ? Bytes(kSectorSize, 0) : found->second;
    });
    track.erase(std::remove_if(track.begin(), track.end(),
                               [&](const SectorRecord& r) {
                                 // The lookup uses the copy, so directory sectors count as
                                 // written; a removal wins over both.
                                 return removed_.count({t, r.R}) > 0 ||
                                        (onlyWritten_ && disk.sectors_.count({t, r.R}) == 0);
                               }),
                track.end());
    if (!track.empty()) builder.track(t, track);
  }
  return builder.build();
}

}  // namespace support
