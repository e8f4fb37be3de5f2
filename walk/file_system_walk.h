// The walk over the directory of the current disk, shared by every command: which entries the
// directory holds, their host names, where each file starts, its header, and how many of its
// bytes the image delivers. It reads and decides; it neither prints nor writes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "d88_image.h"
#include "file_system_layout.h"
#include "walk_buffers.h"

namespace walk {

// How much of a listed file the image delivered.
enum class ReadOutcome {
  Whole,       // the header and every content byte were read
  Short,       // the run stopped early: a missing sector or the end of the image
  Unreadable,  // its first sector is missing: nothing was written
};

// How much of the directory area the image delivered.
enum class DirectoryState {
  Complete,    // read up to its end mark or over all 64 entries
  Partial,     // cut short before its end: only the entries read are walked
  Unreadable,  // not one entry: a blank disk, or one of another file system
};

// One listed entry, as the walk meets it.
struct WalkedEntry {
  int32_t index = 0;             // 0 to 63 in the directory
  char hostName[kHostNameCapacity] = {};  // 0 to 8 bytes, terminated
  ClusterLocation start;         // the file's first sector
  // The bytes of the first sector read, 0 to 256: with none the header below is all zero, with
  // a few it holds what they hold, as the listing shows it.
  int32_t firstSectorBytes = 0;
  bool firstSectorRead() const { return firstSectorBytes == kSectorSize; }  // all of it
  FileHeader header;
};

// What reading a file's run delivered: the bytes of whole sectors read (0 when its first sector
// is missing), and of them the content bytes after the header, at most the file's size.
struct FileRun {
  int32_t delivered = 0;
  int32_t contents = 0;
  bool whole = false;  // every byte of the header and the contents arrived
  image::D88Image::RunEnd end;  // where and why the run stopped, where it did
};

// The directory area as read: how many entries are listed (up to the first whose byte 0 is
// 0xFF) and in what state the area was.
struct Directory {
  DirectoryState state = DirectoryState::Unreadable;
  int32_t entries = 0;
};
// Reads the directory area of the current disk into the buffers' directoryBuffer.
Directory readDirectory(image::D88Image& reader, WalkBuffers& buffers);

// Builds entry j of the buffers' directoryBuffer: its host name in nameBuffer, copied into the
// entry, its start, and its header from its first sector, read into sectorBuffer.
WalkedEntry readEntry(image::D88Image& reader, WalkBuffers& buffers, int32_t j);

// The host name of an entry: its name bytes up to the first space, at most 8, with a zero byte
// written as an underscore and every other byte as it stands.
void buildHostName(const DirectoryEntry& entry, char* name);

// Reads skip + size bytes of the run from (trackIndex, C, H, R, N) on into buffer.
FileRun readFileRun(image::D88Image& reader, int32_t trackIndex, int32_t C, int32_t H, int32_t R,
                    int32_t N, int32_t skip, int32_t size, unsigned char* buffer);
// The run of a walked entry's file, header and contents, into the buffers' extractBuffer.
FileRun readFileRun(image::D88Image& reader, const WalkedEntry& entry, WalkBuffers& buffers);

// Whether the run of the entry's file will deliver its first chunk, so that some of the file can
// be written: its first sector holds what the run wants of it, all 256 bytes or, for a file that
// ends there, the header and the contents.
inline bool firstChunkRead(const WalkedEntry& entry) {
  return entry.firstSectorBytes >= std::min(kSectorSize, FileHeader::kSize + entry.header.fileSize);
}

// How much of its file a run read: what decides whether a file can be written whole.
inline ReadOutcome readOutcomeOf(const FileRun& run) {
  if (run.delivered == 0) return ReadOutcome::Unreadable;
  return run.whole ? ReadOutcome::Whole : ReadOutcome::Short;
}

// Where a sector of the file system stands: its track and the ID it is found by.
struct SectorPlace {
  int32_t trackIndex = 0;
  int32_t C = 0;
  int32_t H = 0;
  int32_t R = 0;
};

// Calls visit with each sector of the directory area, in order.
template <typename Visit>
void forEachDirectorySector(Visit&& visit) {
  const int32_t sectors = kDirectorySize / kSectorSize;
  for (int32_t k = 0; k < sectors; ++k) {
    visit(SectorPlace{kDirectoryTrack, kDirectoryTrack / 2, kDirectoryTrack % 2,
                      kDirectoryFirstSector + k});
  }
}

// Calls visit with each sector of an entry's file in the order its run reads them, as the reader
// steps a run over the sector range: from its first sector on, as many as its header and contents
// take; its first sector alone where nothing of the header was read.
template <typename Visit>
void forEachFileSector(const image::D88Image& reader, const WalkedEntry& entry, Visit&& visit) {
  const int32_t bytes =
      entry.firstSectorBytes >= FileHeader::kSize ? FileHeader::kSize + entry.header.fileSize : 1;
  SectorPlace place{entry.start.trackIndex, entry.start.C, entry.start.H, entry.start.R};
  for (int32_t k = 0; k < (bytes + kSectorSize - 1) / kSectorSize; ++k) {
    visit(static_cast<const SectorPlace&>(place));
    reader.stepRun(place.trackIndex, place.C, place.H, place.R);
  }
}

// Calls visit for every listed entry of the current disk's directory, in order.
template <typename Visit>
DirectoryState walkDirectory(image::D88Image& reader, WalkBuffers& buffers, Visit&& visit) {
  const Directory directory = readDirectory(reader, buffers);
  for (int32_t j = 0; j < directory.entries; ++j) visit(readEntry(reader, buffers, j));
  return directory.state;
}

}  // namespace walk
