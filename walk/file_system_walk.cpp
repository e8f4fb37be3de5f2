#include "file_system_walk.h"

#include <algorithm>
#include <cstring>

namespace walk {

namespace {
constexpr char kZeroByteStandIn = '_';
}

Directory readDirectory(image::D88Image& reader, WalkBuffers& buffers) {
  // Only whole entries that the read delivered belong to this disk: bytes past them would still
  // hold the previous disk's directory.
  const int32_t delivered = reader.readSectors(
      kDirectoryTrack, kDirectoryTrack / 2, kDirectoryTrack % 2, kDirectoryFirstSector,
      kSectorSizeCode, buffers.directoryBuffer, kDirectorySize);
  const int32_t readable = delivered / DirectoryEntry::kSize;
  Directory directory;
  for (; directory.entries < readable; ++directory.entries) {
    // Only byte 0 marks the end.
    const unsigned char first = buffers.directoryBuffer[directory.entries * DirectoryEntry::kSize];
    if (first == DirectoryEntry::kEndOfDirectory) {
      directory.state = DirectoryState::Complete;
      return directory;
    }
  }
  if (readable == kDirectoryEntryCount) {
    directory.state = DirectoryState::Complete;
  } else {
    directory.state = readable == 0 ? DirectoryState::Unreadable : DirectoryState::Partial;
  }
  return directory;
}

void buildHostName(const DirectoryEntry& entry, char* name) {
  int32_t length = 0;
  for (; length < DirectoryEntry::kFileNameSize; ++length) {
    const unsigned char byte = entry.fileName[length];
    if (byte == DirectoryEntry::kNameEnd) break;
    name[length] = byte == 0 ? kZeroByteStandIn : static_cast<char>(byte);
  }
  name[length] = '\0';
}

WalkedEntry readEntry(image::D88Image& reader, WalkBuffers& buffers, int32_t j) {
  const DirectoryEntry entry =
      decodeDirectoryEntry(buffers.directoryBuffer + j * DirectoryEntry::kSize);
  buildHostName(entry, buffers.nameBuffer);

  WalkedEntry walked;
  walked.index = j;
  std::memcpy(walked.hostName, buffers.nameBuffer, sizeof walked.hostName);
  walked.start = locateCluster(entry.startCluster);
  // A first sector that cannot be read shows a size and memory offset of 0, never those of the
  // entry before.
  std::memset(buffers.sectorBuffer, 0, sizeof buffers.sectorBuffer);
  // One sector's search and read, as a run of one sector makes them, which also tells how many
  // of its bytes arrived where it holds fewer than 256 or the image ends inside it.
  walked.firstSectorBytes =
      reader.readSector(walked.start.trackIndex, walked.start.C, walked.start.H, walked.start.R,
                        kSectorSizeCode, buffers.sectorBuffer, kSectorSize);
  walked.header = decodeFileHeader(buffers.sectorBuffer);
  return walked;
}

FileRun readFileRun(image::D88Image& reader, int32_t trackIndex, int32_t C, int32_t H, int32_t R,
                    int32_t N, int32_t skip, int32_t size, unsigned char* buffer) {
  const int32_t wanted = skip + size;
  FileRun run;
  run.delivered = reader.readSectors(trackIndex, C, H, R, N, buffer, wanted, run.end);
  // A run cut short delivers fewer bytes; what lies beyond them belongs to no part of this file.
  run.contents = std::clamp(run.delivered - skip, 0, size);
  run.whole = run.delivered == wanted;
  return run;
}

FileRun readFileRun(image::D88Image& reader, const WalkedEntry& entry, WalkBuffers& buffers) {
  return readFileRun(reader, entry.start.trackIndex, entry.start.C, entry.start.H, entry.start.R,
                     kSectorSizeCode, FileHeader::kSize, entry.header.fileSize,
                     buffers.extractBuffer);
}

}  // namespace walk
