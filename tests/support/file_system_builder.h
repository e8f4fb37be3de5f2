// Builds a disk of the file system the tool reads: tracks of sixteen 256-byte sectors, the
// directory at track index 2, sectors 4 to 11, and files written from the first sector of their
// start cluster on, each behind its 5-byte header.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "d88_builder.h"

namespace support {

// The layout of the file system: sixteen 256-byte sectors a track, the directory at track index
// 2 from sector 4 on, files from track index 4 on, each behind a 5-byte header.
constexpr int kSectorSize = 256;
constexpr int kSectorsPerTrack = 16;
constexpr int kDirectoryTrack = 2;
constexpr int kDirectoryFirstSector = 4;
constexpr int kFirstFileTrack = 4;
constexpr int kFileHeaderSize = 5;

struct DiskFile {
  DiskFile(std::string name, uint8_t cluster, Bytes contents, int memoryOffset = 0,
           std::optional<uint16_t> storedSize = {})
      : name(std::move(name)),
        cluster(cluster),
        contents(std::move(contents)),
        memoryOffset(static_cast<uint16_t>(memoryOffset)),
        storedSize(storedSize) {}

  std::string name;  // up to 8 bytes, padded with spaces in the entry
  uint8_t cluster = 0;
  Bytes contents;
  uint16_t memoryOffset = 0;
  std::optional<uint16_t> storedSize;  // the header's size field; contents.size() when unset
};

class FileSystemDisk {
 public:
  FileSystemDisk& diskName(const std::string& name);
  // Adds a directory entry for the file and writes its header and contents at its cluster.
  FileSystemDisk& file(const DiskFile& diskFile);
  // Adds a raw 32-byte directory entry.
  FileSystemDisk& entry(const Bytes& bytes);
  // Writes bytes as a run from (trackIndex, R) on, continuing at sector 1 of the next track.
  FileSystemDisk& write(int trackIndex, int R, const Bytes& bytes);
  // Leaves a sector out of its track.
  FileSystemDisk& removeSector(int trackIndex, int R);
  // Makes the disk at least this many tracks long (tracks 0 to 3 are always there).
  FileSystemDisk& tracks(int count);
  // Leaves out every sector that holds neither directory nor file bytes: a small image.
  FileSystemDisk& onlyWrittenSectors();

  // The directory area of the disk as entries were added, then 0xFF bytes.
  Bytes directory() const;
  // The disk's bytes: the header and its tracks.
  Bytes build() const;

 private:
  Bytes& sector(int trackIndex, int R);

  std::string name_;
  std::vector<Bytes> entries_;
  std::map<std::pair<int, int>, Bytes> sectors_;
  std::set<std::pair<int, int>> removed_;
  int trackCount_ = 4;
  bool onlyWritten_ = false;
};

// A 32-byte directory entry: name bytes padded with spaces, the start cluster at byte 14.
Bytes directoryEntry(const std::string& name, uint8_t cluster);

// Disks of 64 one-byte files each: file j of disk d is "D<d>F<j>", at cluster j, holding the
// byte j. A listing of more than one buffer.
Bytes disksOfManyFiles(int disks);
// The name of file j of disk d there.
std::string manyFilesName(int d, int j);

// The bytes of a text.
Bytes textBytes(const std::string& text);
// A disk of one file for each name, in order from cluster 0, each holding its name's bytes.
Bytes diskOfNamedFiles(const std::vector<std::string>& names);

// Contents of `size` bytes that differ from one file to the next: byte i is (seed + i) mod 251.
Bytes pattern(size_t size, uint8_t seed);

}  // namespace support
