#include "directory_listing.h"

#include <cstdio>
#include <cstring>

#include "file_extraction.h"
#include "file_system_layout.h"
#include "tool_state.h"

namespace tool {

namespace {

constexpr const char* kListingFormat = "%-9s  TRACK:%02x SECTOR:%02x SIZE:%04x MEMOFS:%04x\n";
constexpr char kZeroByteStandIn = '_';

// The host name of an entry: its name bytes up to the first space, at most 8, with a zero byte
// written as an underscore and every other byte as it stands.
void buildHostName(const DirectoryEntry& entry, char* name) {
  int32_t length = 0;
  for (; length < DirectoryEntry::kFileNameSize; ++length) {
    const unsigned char byte = entry.fileName[length];
    if (byte == DirectoryEntry::kNameEnd) break;
    name[length] = byte == 0 ? kZeroByteStandIn : static_cast<char>(byte);
  }
  name[length] = '\0';
}

}  // namespace

void listDirectory() {
  // Only whole entries that the directory read delivered belong to this disk: bytes past them
  // would still hold the previous disk's directory.
  const int32_t delivered =
      image.readSectors(kDirectoryTrack, kDirectoryTrack / 2, kDirectoryTrack % 2,
                        kDirectoryFirstSector, kSectorSizeCode, directoryBuffer, kDirectorySize);
  const int32_t entries = delivered / DirectoryEntry::kSize;

  for (int32_t j = 0; j < entries; ++j) {
    const unsigned char* bytes = directoryBuffer + j * DirectoryEntry::kSize;
    if (bytes[0] == DirectoryEntry::kEndOfDirectory) return;

    const DirectoryEntry entry = decodeDirectoryEntry(bytes);
    buildHostName(entry, nameBuffer);
    const ClusterLocation start = locateCluster(entry.startCluster);

    // A first sector that cannot be read shows a size and memory offset of 0, never those of
    // the entry before.
    std::memset(sectorBuffer, 0, sizeof sectorBuffer);
    image.readSectors(start.trackIndex, start.C, start.H, start.R, kSectorSizeCode, sectorBuffer,
                      kSectorSize);
    const FileHeader header = decodeFileHeader(sectorBuffer);

    std::printf(kListingFormat, nameBuffer, static_cast<unsigned>(start.trackIndex),
                static_cast<unsigned>(start.R), static_cast<unsigned>(header.fileSize),
                static_cast<unsigned>(header.memoryOffset));
    extractFile(nameBuffer, start.trackIndex, start.C, start.H, start.R, kSectorSizeCode,
                FileHeader::kSize, header.fileSize);
  }
}

}  // namespace tool
