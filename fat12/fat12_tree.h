// The folders and files of a FAT12 volume, walked as MS-DOS and mtools read them: the root
// directory and every subdirectory in the order of their entries, "." and ".." passed over, as
// are deleted entries and the volume label; VFAT long names where their checksum matches the
// short name; the lower-case flags of a short name. A subdirectory is not followed where it
// leads back to a directory already read, or lies deeper than kMostDepth folders.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_volume.h"

namespace fat12 {

constexpr int32_t kMostDepth = 32;
constexpr int32_t kShortNameCapacity = 13;                     // NAME.EXT and its end
constexpr int32_t kLongNameUnits = 255;                        // UTF-16 units of a VFAT name
constexpr int32_t kLongNameCapacity = 3 * kLongNameUnits + 1;  // as UTF-8, and its end
constexpr int32_t kFatCapacity = 12 * kLargestSector;          // the largest FAT12 table, and more

// One 32-byte directory entry, decoded.
struct DirectoryEntry {
  static constexpr int32_t kNameOffset = 0;
  static constexpr int32_t kNameSize = 8;
  static constexpr int32_t kExtensionOffset = 8;
  static constexpr int32_t kExtensionSize = 3;
  static constexpr int32_t kAttributesOffset = 11;
  static constexpr int32_t kCaseOffset = 12;  // 0x08: the name in lower case, 0x10: the extension
  static constexpr int32_t kTimeOffset = 22;
  static constexpr int32_t kDateOffset = 24;
  static constexpr int32_t kFirstClusterOffset = 26;
  static constexpr int32_t kSizeOffset = 28;

  static constexpr unsigned char kEnd = 0x00;       // in byte 0: no entry from here on
  static constexpr unsigned char kDeleted = 0xE5;   // in byte 0
  static constexpr unsigned char kStoredE5 = 0x05;  // in byte 0: a name that starts with 0xE5
  static constexpr unsigned char kLowerName = 0x08;
  static constexpr unsigned char kLowerExtension = 0x10;

  static constexpr unsigned char kReadOnly = 0x01;
  static constexpr unsigned char kHidden = 0x02;
  static constexpr unsigned char kSystem = 0x04;
  static constexpr unsigned char kVolumeLabel = 0x08;
  static constexpr unsigned char kDirectory = 0x10;
  static constexpr unsigned char kArchive = 0x20;
  static constexpr unsigned char kLongNamePart = 0x0F;  // all four low bits: a VFAT part

  char shortName[kShortNameCapacity] = {};  // the 8.3 bytes, in the disk's code page
  char longName[kLongNameCapacity] = {};    // UTF-8; empty where there is none
  uint8_t attributes = 0;
  int32_t firstCluster = 0;
  int64_t size = 0;
  uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day

  bool isDirectory() const { return (attributes & kDirectory) != 0; }
};

// An entry's modification time as it stands, in the local time of the machine that wrote it.
struct FileTime {
  int32_t year = 0;  // 1980 to 2107
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;  // even
};

// The entry's time; false where its date or time is none (a month 0 or 13, an hour 24, ...),
// which sets no time.
bool modificationTime(const DirectoryEntry& entry, FileTime& time);

// The folders above an entry, from the root.
struct FolderPath {
  const DirectoryEntry* folders[kMostDepth] = {};
  int32_t depth = 0;
};

// Why a subdirectory is not followed, or a directory not read to its end.
enum class FolderProblem {
  LeadsBack,  // its clusters are those of a directory already read
  TooDeep,    // below kMostDepth folders
  CutShort,   // a sector of it cannot be read, or its chain breaks: its entries up to there
};

class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  // A file or a folder, in the order of the walk; a folder before the entries in it.
  virtual void entry(const FolderPath& path, const DirectoryEntry& entry) = 0;
  // A folder not followed, or not read to its end.
  virtual void problem(const FolderPath& path, const DirectoryEntry* folder,
                       FolderProblem problem) = 0;
};

// The storage one walk and the reads of its files work with, which the caller owns.
struct TreeBuffers {
  unsigned char fat[kFatCapacity] = {};
  int32_t fatSize = 0;
  unsigned char sector[kLargestSector] = {};
  // The clusters of the directories read, so that none is read twice.
  bool directoryCluster[kMostClusters + kFirstCluster] = {};
  // The serial of the last file chain that passed each cluster (fat12_file.h).
  uint32_t chainMark[kMostClusters + kFirstCluster] = {};
  uint32_t chainSerial = 0;
  // How many files' chains pass each cluster, up to 2 (fat12_file.h).
  uint8_t chainUses[kMostClusters + kFirstCluster] = {};
  DirectoryEntry folders[kMostDepth];
  DirectoryEntry current;
};

// Reads the volume's first FAT into the buffers; false where none of it can be read.
bool readFat(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers);

// Walks the volume's folders and files, after readFat; the volume label, where the root holds
// one, into label (11 bytes and an end).
void walkTree(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers,
              TreeVisitor& visitor, char (&label)[kShortNameCapacity]);

// The checksum of an 8.3 name that its VFAT parts carry.
uint8_t shortNameChecksum(const unsigned char* nameAndExtension);

}  // namespace fat12
