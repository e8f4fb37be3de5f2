/*
 * Reads the FAT of a FAT12 volume and walks its directories depth first, handing the files and
 * folders it finds to a visitor. readFat has to fill the buffers before walkTree, since the walk
 * follows a subdirectory's clusters through that table. Sectors go to Walk::entries, which gathers
 * VFAT parts in a LongName, decodes the short entry after them and descends at once into a folder,
 * so its contents come before the parent's next entry. The caller's TreeBuffers hold the FAT, the
 * marks of directory clusters already read and the entries on the current path.
 */
#include "fat12_tree.h"

#include <algorithm>
#include <cstring>

#include "fat12_layout.h"

namespace fat12 {

namespace {

constexpr int32_t kShortNameBytes = DirectoryEntry::kNameSize + DirectoryEntry::kExtensionSize;
// A VFAT part: its order, 13 UTF-16 units at three places, the short name's checksum.
constexpr int32_t kPartOrderOffset = 0;
constexpr int32_t kPartChecksumOffset = 13;
constexpr unsigned char kLastPart = 0x40;
constexpr unsigned char kPartNumberMask = 0x1F;
constexpr int32_t kUnitsPerPart = 13;
// The units lie in three runs, at bytes 1 to 10, 14 to 25 and 28 to 31; the attributes (11) and
// the checksum (13) stand in the first gap.
constexpr int32_t kPartUnitOffsets[kUnitsPerPart] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr uint16_t kUnitEnd = 0x0000;
constexpr uint16_t kUnitPadding = 0xFFFF;
constexpr char kDot = '.';
constexpr unsigned char kSpace = ' ';

// Lead bytes of double-byte characters in code page 932: their second bytes are not letters.
bool isLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Appends the stored bytes of a name part without its padding spaces, lower-cased where the
// flag says so: ASCII letters alone, never the second byte of a double-byte character.
int32_t appendPart(const unsigned char* bytes, int32_t size, bool lower, char* out, int32_t at) {
  int32_t length = size;
  while (length > 0 && bytes[length - 1] == kSpace) --length;
  for (int32_t i = 0; i < length; ++i) {
    unsigned char byte = bytes[i];
    // Both bytes of a pair are copied together, so in 0x83 0x41 the second byte stays 0x41 even
    // where lower case is asked for. A lead byte at the very end has no partner and is copied
    // alone below.
    if (isLeadByte(byte) && i + 1 < length) {
      out[at++] = static_cast<char>(byte);
      out[at++] = static_cast<char>(bytes[++i]);
      continue;
    }
    if (lower && byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    out[at++] = static_cast<char>(byte);
  }
  return at;
}

// The UTF-8 of a UTF-16 text up to its end, false where it holds a lone surrogate.
bool utf16AsUtf8(const uint16_t* units, int32_t count, char* out, int32_t capacity) {
  int32_t at = 0;
  for (int32_t i = 0; i < count && units[i] != kUnitEnd && units[i] != kUnitPadding; ++i) {
    uint32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate needs a low one right after it, within count. The pair 0xD83D 0xDE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the increment in the next line skips
      // the second unit.
      if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    const int32_t needed = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    // Keeps one byte free for the end. kLongNameCapacity suffices for kLongNameUnits units: a
    // single unit takes at most three bytes, and a surrogate pair four for its two.
    if (at + needed >= capacity) return false;
    if (needed == 1) {
      out[at++] = static_cast<char>(code);
    } else if (needed == 2) {
      out[at++] = static_cast<char>(0xC0 | (code >> 6));
      out[at++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (needed == 3) {
      out[at++] = static_cast<char>(0xE0 | (code >> 12));
      out[at++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out[at++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out[at++] = static_cast<char>(0xF0 | (code >> 18));
      out[at++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out[at++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out[at++] = static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  out[at] = '\0';
  return at > 0;
}

// The VFAT parts met before a short entry, in the order they stand: the last part first.
class LongName {
 public:
  void clear() {
    expected_ = 0;
    parts_ = 0;
    complete_ = false;
  }
  // Parts arrive in descending order, and expected_ counts down to the one due next. For a name of
  // two parts, order 0x42 starts a run and fills units 13 to 25, then order 0x01 fills units 0 to
  // 12 and completes it.
  void part(const unsigned char* entry) {
    const unsigned char order = entry[kPartOrderOffset];
    const int32_t number = order & kPartNumberMask;
    if ((order & kLastPart) != 0) {
      complete_ = false;
      parts_ = number;
      expected_ = number;
      checksum_ = entry[kPartChecksumOffset];
      for (uint16_t& unit : units_) unit = kUnitPadding;
    }
    // After clear(), expected_ is 0, so stray parts are refused until one with kLastPart starts a
    // new run. The size test admits parts up to number 20, whose units end at index 259, inside
    // units_.
    if (number < 1 || number != expected_ || entry[kPartChecksumOffset] != checksum_ ||
        number * kUnitsPerPart > kLongNameUnits + kUnitsPerPart) {
      clear();
      return;
    }
    for (int32_t k = 0; k < kUnitsPerPart; ++k) {
      const unsigned char* unit = entry + kPartUnitOffsets[k];
      units_[(number - 1) * kUnitsPerPart + k] = static_cast<uint16_t>(unit[0] | unit[1] << 8);
    }
    --expected_;
    if (expected_ == 0) complete_ = true;
  }
  // The name, where every part came in order and their checksum is the short name's.
  bool takeFor(const unsigned char* shortEntry, char (&out)[kLongNameCapacity]) {
    const bool whole =
        complete_ && expected_ == 0 && parts_ > 0 && checksum_ == shortNameChecksum(shortEntry);
    const int32_t parts = parts_;
    complete_ = false;
    // Zeroing the count also voids a run this short entry interrupted: if its remaining parts came
    // later they could still bring expected_ to 0, but with parts_ at 0 no name is taken from
    // them.
    parts_ = 0;
    if (!whole) return false;
    // The parts hold the name, its end where it is shorter, and padding after.
    const int32_t units = std::min(parts * kUnitsPerPart, kLongNameUnits);
    return utf16AsUtf8(units_, units, out, kLongNameCapacity);
  }

 private:
  uint16_t units_[kLongNameUnits + kUnitsPerPart] = {};
  int32_t expected_ = 0;
  int32_t parts_ = 0;
  uint8_t checksum_ = 0;
  bool complete_ = false;
};

class Walk {
 public:
  Walk(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers, TreeVisitor& visitor,
       char (&label)[kShortNameCapacity])
      : reader_(reader), volume_(volume), buffers_(buffers), visitor_(visitor), label_(label) {}

  // The root directory is a fixed run of sectors, not a cluster chain, so it is read by sector
  // number and marks no cluster. A null folder in the problem call stands for the root itself.
  void root() {
    unsigned char sector[kLargestSector];
    for (int32_t s = 0; s < volume_.rootSectors(); ++s) {
      if (!read(volume_.firstRootSector() + s, sector)) {
        visitor_.problem(path_, nullptr, FolderProblem::CutShort);
        return;
      }
      if (!entries(sector, true)) return;
    }
  }

 private:
  bool read(int64_t logical, unsigned char* sector) {
    // A sector that comes back shorter than the volume's sector size counts as unreadable, so
    // entries() is not given stale bytes.
    return readLogicalSector(reader_, volume_, logical, sector) == volume_.bytesPerSector;
  }
  bool inRange(int32_t cluster) const {
    // This also bounds the index into directoryCluster: a recognised volume has at most
    // kMostClusters clusters, so the highest number is 4,085, the array's last element.
    return cluster >= kFirstCluster && cluster < volume_.clusterCount() + kFirstCluster;
  }

  // Visits the entries of one sector of a directory; false at the directory's end.
  bool entries(const unsigned char* sector, bool isRoot) {
    for (int32_t at = 0; at + kDirectoryEntrySize <= volume_.bytesPerSector;
         at += kDirectoryEntrySize) {
      const unsigned char* bytes = sector + at;
      const unsigned char first = bytes[DirectoryEntry::kNameOffset];
      const unsigned char attributes = bytes[DirectoryEntry::kAttributesOffset];
      if (first == DirectoryEntry::kEnd) return false;
      if (first == DirectoryEntry::kDeleted) {
        longName_.clear();
        continue;
      }
      // This test must precede the volume label test, because 0x0F contains the label bit 0x08.
      // Deleted parts have already been dropped above, by their first byte.
      if (attributes == DirectoryEntry::kLongNamePart) {
        longName_.part(bytes);
        continue;
      }
      if ((attributes & DirectoryEntry::kVolumeLabel) != 0) {
        // Only the first label in the root is kept; an empty label_ means none has been found yet.
        if (isRoot && label_[0] == '\0') {
          int32_t length = appendPart(bytes, kShortNameBytes, false, label_, 0);
          label_[length] = '\0';
        }
        longName_.clear();
        continue;
      }
      // "." and ".." point to the directory itself and its parent, so following them would lead
      // back.
      if (first == kDot) {
        longName_.clear();
        continue;
      }
      // One shared entry is overwritten for each file or folder. A visitor that wants to keep it
      // after the call has to copy it.
      DirectoryEntry& entry = buffers_.current;
      decode(bytes, entry);
      // The checksum is taken over the raw bytes on the disk, before decode's change of a stored
      // 0x05. The name is emptied on failure because the reused entry may still hold an earlier
      // long name or part of a failed conversion.
      if (!longName_.takeFor(bytes, entry.longName)) entry.longName[0] = '\0';
      visitor_.entry(path_, entry);
      if (entry.isDirectory()) folder(entry);
    }
    return true;
  }

  static void decode(const unsigned char* bytes, DirectoryEntry& entry) {
    unsigned char name[DirectoryEntry::kNameSize];
    std::memcpy(name, bytes + DirectoryEntry::kNameOffset, sizeof name);
    // Done before appendPart, since 0xE5 is a lead byte and the byte after it must then be copied
    // as its second half.
    if (name[0] == DirectoryEntry::kStoredE5) name[0] = DirectoryEntry::kDeleted;
    const unsigned char flags = bytes[DirectoryEntry::kCaseOffset];
    int32_t at = appendPart(name, DirectoryEntry::kNameSize,
                            (flags & DirectoryEntry::kLowerName) != 0, entry.shortName, 0);
    const unsigned char* extension = bytes + DirectoryEntry::kExtensionOffset;
    if (extension[0] != kSpace) {
      entry.shortName[at++] = kDot;
      at = appendPart(extension, DirectoryEntry::kExtensionSize,
                      (flags & DirectoryEntry::kLowerExtension) != 0, entry.shortName, at);
    }
    entry.shortName[at] = '\0';
    entry.attributes = bytes[DirectoryEntry::kAttributesOffset];
    entry.firstCluster = bytes[DirectoryEntry::kFirstClusterOffset] |
                         bytes[DirectoryEntry::kFirstClusterOffset + 1] << 8;
    // Widened before shifting, so a size with its top bit set stays positive.
    entry.size = static_cast<int64_t>(bytes[DirectoryEntry::kSizeOffset]) |
                 static_cast<int64_t>(bytes[DirectoryEntry::kSizeOffset + 1]) << 8 |
                 static_cast<int64_t>(bytes[DirectoryEntry::kSizeOffset + 2]) << 16 |
                 static_cast<int64_t>(bytes[DirectoryEntry::kSizeOffset + 3]) << 24;
    entry.time = static_cast<uint16_t>(bytes[DirectoryEntry::kTimeOffset] |
                                       bytes[DirectoryEntry::kTimeOffset + 1] << 8);
    entry.date = static_cast<uint16_t>(bytes[DirectoryEntry::kDateOffset] |
                                       bytes[DirectoryEntry::kDateOffset + 1] << 8);
  }

  // Follows a subdirectory, where it leads to a directory not read before and lies within the
  // depth.
  void folder(const DirectoryEntry& entry) {
    if (path_.depth == kMostDepth) {
      visitor_.problem(path_, &entry, FolderProblem::TooDeep);
      return;
    }
    // Cluster 0 is the root's, which is being read.
    if (entry.firstCluster == 0 ||
        (inRange(entry.firstCluster) && buffers_.directoryCluster[entry.firstCluster])) {
      visitor_.problem(path_, &entry, FolderProblem::LeadsBack);
      return;
    }
    // The entry passed in is buffers_.current, which the first entry inside the folder overwrites.
    // The copy in the slot for this depth stays valid, and path_ points to it, until the folder
    // has been read.
    DirectoryEntry& kept = buffers_.folders[path_.depth];
    kept = entry;
    path_.folders[path_.depth++] = &kept;
    longName_.clear();
    readFolder(kept);
    longName_.clear();
    --path_.depth;
  }

  void readFolder(const DirectoryEntry& folder) {
    // Each level needs its own sector: entries() recurses into subfolders and then goes on through
    // the parent's sector.
    unsigned char sector[kLargestSector];
    int32_t cluster = folder.firstCluster;
    for (;;) {
      // Ends every chain that does not close properly. A free entry (0), a bad cluster (0xFF7) and
      // the -1 of fatEntry are all out of range, and a chain that loops or runs into another
      // directory meets a marked cluster. Since each pass marks a new cluster, the loop is finite.
      if (!inRange(cluster) || buffers_.directoryCluster[cluster]) {
        visitor_.problem(pathAbove(), &folder, FolderProblem::CutShort);
        return;
      }
      buffers_.directoryCluster[cluster] = true;
      for (int32_t s = 0; s < volume_.sectorsPerCluster; ++s) {
        if (!read(volume_.firstSectorOf(cluster) + s, sector)) {
          visitor_.problem(pathAbove(), &folder, FolderProblem::CutShort);
          return;
        }
        // An end entry finishes the folder even where its chain has more clusters.
        if (!entries(sector, false)) return;
      }
      const int32_t next = fatEntry(buffers_.fat, buffers_.fatSize, cluster);
      if (next >= kEndOfChain) return;
      cluster = next;
    }
  }

  // The path of the folder being read, without the folder itself.
  FolderPath pathAbove() const {
    // folder() has already pushed the folder being read, so depth is at least 1 here, and the
    // visitor gets the same parent path as for the folder's own entry.
    FolderPath above = path_;
    --above.depth;
    return above;
  }

  image::D88Image& reader_;
  const Volume& volume_;
  TreeBuffers& buffers_;
  TreeVisitor& visitor_;
  char (&label_)[kShortNameCapacity];
  FolderPath path_;
  LongName longName_;
};

}  // namespace

// The fields are filled before they are checked, so they also hold the raw values when the result
// is false. Date 0x585D gives 44, 2 and 29, that is 29 February 2024, which passes as 2024 is a
// leap year. Stored seconds of 30 or 31 become 60 or 62 and are refused.
bool modificationTime(const DirectoryEntry& entry, FileTime& time) {
  constexpr int32_t kFirstYear = 1980;
  constexpr int32_t kDaysOfMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  time.year = kFirstYear + (entry.date >> 9);
  time.month = (entry.date >> 5) & 0x0F;
  time.day = entry.date & 0x1F;
  time.hour = entry.time >> 11;
  time.minute = (entry.time >> 5) & 0x3F;
  time.second = 2 * (entry.time & 0x1F);
  if (time.month < 1 || time.month > 12 || time.day < 1) return false;
  const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
  const int32_t days = time.month == 2 && !leap ? 28 : kDaysOfMonth[time.month - 1];
  return time.day <= days && time.hour < 24 && time.minute < 60 && time.second < 60;
}

uint8_t shortNameChecksum(const unsigned char* nameAndExtension) {
  uint8_t sum = 0;
  for (int32_t i = 0; i < kShortNameBytes; ++i) {
    // Rotates the sum right by one bit and adds the next byte, modulo 256: after "A" it is 0x41,
    // which rotates to 0xA0, and adding "B" (0x42) gives 0xE2.
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + nameAndExtension[i]);
  }
  return sum;
}

bool readFat(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers) {
  buffers.fatSize = 0;
  for (int32_t s = 0; s < volume.sectorsPerFat; ++s) {
    if (buffers.fatSize + volume.bytesPerSector > kFatCapacity) break;
    const int32_t read = readLogicalSector(reader, volume, volume.reservedSectors + s,
                                           buffers.fat + buffers.fatSize);
    // Stops rather than skips, because fatEntry finds an entry by its offset and a gap would shift
    // all later ones. The sectors read so far stay usable, and clusters beyond them yield -1.
    if (read != volume.bytesPerSector) break;
    buffers.fatSize += read;
  }
  return buffers.fatSize > 0;
}

void walkTree(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers,
              TreeVisitor& visitor, char (&label)[kShortNameCapacity]) {
  label[0] = '\0';
  // Marks left from an earlier walk with the same buffers would make its folders look already
  // read.
  for (bool& visited : buffers.directoryCluster) visited = false;
  Walk walk(reader, volume, buffers, visitor, label);
  walk.root();
}

}  // namespace fat12
