// The runs d88extract reads, made by the plain walk of the tests (reference_reader.h) from each
// track's first record: every disk's directory, and for every listed file its first sector and
// its run of header and contents, handed to the caller with the bytes delivered. What the
// benchmark measures the reader against, in records examined and in time.
#pragma once

#include <cstdint>
#include <vector>

#include "file_system_walk.h"
#include "reference_reader.h"

namespace bench {

// Calls take(run, delivered) for every file's run, in d88extract's order; stops where
// keepGoing() says no.
template <typename Take, typename KeepGoing>
void plainRuns(support::ReferenceReader& plain, Take&& take, KeepGoing&& keepGoing) {
  std::vector<unsigned char> buffer(walk::kExtractBufferSize);
  for (int32_t d = 0; d < plain.diskCount(); ++d) {
    plain.selectDisk(d);
    plain.setSectorRange(walk::kFirstSector, walk::kLastSector);
    unsigned char directory[walk::kDirectorySize] = {};
    plain.readSectors(walk::kDirectoryTrack, walk::kDirectoryTrack / 2, walk::kDirectoryTrack % 2,
                      walk::kDirectoryFirstSector, walk::kSectorSizeCode, directory,
                      sizeof directory);
    for (int32_t j = 0; j < walk::kDirectoryEntryCount; ++j) {
      const walk::DirectoryEntry entry =
          walk::decodeDirectoryEntry(directory + j * walk::DirectoryEntry::kSize);
      if (entry.fileName[0] == walk::DirectoryEntry::kEndOfDirectory) break;
      const walk::ClusterLocation start = walk::locateCluster(entry.startCluster);
      unsigned char first[walk::kSectorSize] = {};
      plain.readSectors(start.trackIndex, start.C, start.H, start.R, walk::kSectorSizeCode, first,
                        sizeof first);
      const int32_t size = walk::decodeFileHeader(first).fileSize;
      const int32_t delivered =
          plain.readSectors(start.trackIndex, start.C, start.H, start.R, walk::kSectorSizeCode,
                            buffer.data(), walk::FileHeader::kSize + size);
      take(buffer.data(), delivered);
      if (!keepGoing()) return;
    }
  }
}

}  // namespace bench
