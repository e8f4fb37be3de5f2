/*
 * Follows cluster chains through the FAT held in TreeBuffers, either to hand out cluster numbers
 * or to read a file's bytes into a sink. Each walk takes a fresh serial and stamps it on the
 * clusters it passes, so meeting its own serial again means a loop. The marks are shared by all
 * walks over the same buffers, so a visitor that starts another walk overwrites marks the outer
 * one still needs. The FAT must be loaded first, and the use counts must be complete before
 * sharing is asked about.
 */
#include "fat12_file.h"

#include <algorithm>

#include "fat12_layout.h"

namespace fat12 {

namespace {

constexpr int32_t kReservedCluster = 1;         // a FAT entry no chain may hold
constexpr int32_t kFirstReservedValue = 0xFF0;  // 0xFF0 to 0xFF6 reserved, 0xFF7 bad

// A serial for a new chain's marks, so that no mark is ever cleared.
uint32_t nextChainSerial(TreeBuffers& buffers) {
  if (++buffers.chainSerial == 0) {
    // After the counter wraps, serials are handed out again and would match old marks, so all are
    // reset; 0 is never a serial.
    for (uint32_t& mark : buffers.chainMark) mark = 0;
    buffers.chainSerial = 1;
  }
  return buffers.chainSerial;
}

// Calls visit with each cluster of the file's chain, up to its size or its damage, each once.
template <typename Visit>
void forEachChainCluster(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry,
                         Visit&& visit) {
  const int64_t clusterBytes =
      static_cast<int64_t>(volume.sectorsPerCluster) * volume.bytesPerSector;
  if (entry.size == 0 || clusterBytes == 0) return;
  const uint32_t serial = nextChainSerial(buffers);
  // Rounds up: with 1024-byte clusters, 2049 bytes need (2049 + 1023) / 1024 = 3 clusters.
  const int64_t needed = (entry.size + clusterBytes - 1) / clusterBytes;
  const int64_t clusters = volume.clusterCount();
  int32_t cluster = entry.firstCluster;
  for (int64_t k = 0; k < needed; ++k) {
    // The range tests must come first, since the cluster number then indexes chainMark.
    if (cluster < kFirstCluster || cluster >= clusters + kFirstCluster ||
        buffers.chainMark[cluster] == serial) {
      return;
    }
    buffers.chainMark[cluster] = serial;
    visit(cluster);
    cluster = fatEntry(buffers.fat, buffers.fatSize, cluster);
  }
}

// Calls visit with each cluster of a folder's chain, up to its end or its damage, each once.
template <typename Visit>
void forEachFolderCluster(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry,
                          Visit&& visit) {
  const uint32_t serial = nextChainSerial(buffers);
  const int64_t clusters = volume.clusterCount();
  // No size bounds this walk; the marks do, so even a looping chain ends.
  for (int32_t cluster = entry.firstCluster;
       cluster >= kFirstCluster && cluster < clusters + kFirstCluster &&
       buffers.chainMark[cluster] != serial;
       cluster = fatEntry(buffers.fat, buffers.fatSize, cluster)) {
    buffers.chainMark[cluster] = serial;
    visit(cluster);
  }
}

}  // namespace

void visitChain(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry,
                ClusterVisitor& visitor) {
  const auto visit = [&](int32_t cluster) { visitor.cluster(cluster); };
  if (entry.isDirectory()) {
    forEachFolderCluster(volume, buffers, entry, visit);
  } else {
    forEachChainCluster(volume, buffers, entry, visit);
  }
}

void clearChainUses(TreeBuffers& buffers) {
  for (uint8_t& uses : buffers.chainUses) uses = 0;
}

void countChainUses(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry) {
  forEachChainCluster(volume, buffers, entry, [&](int32_t cluster) {
    // Stops at 2, which already means shared, so the 8-bit count cannot wrap back to 0.
    if (buffers.chainUses[cluster] < 2) ++buffers.chainUses[cluster];
  });
}

bool sharesACluster(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry) {
  bool shared = false;
  forEachChainCluster(volume, buffers, entry, [&](int32_t cluster) {
    // The file's own pass accounts for one use, hence more than 1.
    if (buffers.chainUses[cluster] > 1) shared = true;
  });
  return shared;
}

FileRun readFile(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers,
                 const DirectoryEntry& entry, ChunkSink& sink) {
  FileRun run;
  const int64_t clusterBytes =
      static_cast<int64_t>(volume.sectorsPerCluster) * volume.bytesPerSector;
  if (entry.size == 0 || clusterBytes == 0) return run;
  const uint32_t serial = nextChainSerial(buffers);
  const int64_t needed = (entry.size + clusterBytes - 1) / clusterBytes;
  const int64_t clusters = volume.clusterCount();
  int32_t cluster = entry.firstCluster;
  for (int64_t k = 0; k < needed; ++k) {
    // Set before the checks, so an out-of-range or repeated number is itself reported.
    run.cluster = cluster;
    if (cluster < kFirstCluster || cluster >= clusters + kFirstCluster) {
      run.stop = ChainStop::OutOfRange;
      return run;
    }
    if (buffers.chainMark[cluster] == serial) {
      run.stop = ChainStop::Loop;
      return run;
    }
    buffers.chainMark[cluster] = serial;
    // Sectors of the last cluster beyond the file's size are not read, so they cannot fail it.
    for (int32_t s = 0; s < volume.sectorsPerCluster && run.delivered < entry.size; ++s) {
      const int32_t read =
          readLogicalSector(reader, volume, volume.firstSectorOf(cluster) + s, buffers.sector);
      if (read != volume.bytesPerSector) {
        run.stop = ChainStop::SectorUnreadable;
        return run;
      }
      const auto count = static_cast<int32_t>(std::min<int64_t>(read, entry.size - run.delivered));
      sink.take(buffers.sector, count);
      run.delivered += count;
    }
    const int32_t next = fatEntry(buffers.fat, buffers.fatSize, cluster);
    // The last needed cluster's entry cannot stop the read; it only shows whether the chain
    // continues.
    if (k + 1 == needed) {
      run.longerThanSize = next >= kFirstCluster && next < kFirstReservedValue;
      break;
    }
    if (next >= kEndOfChain) {
      run.stop = ChainStop::EndsEarly;
      return run;
    }
    if (next == kFreeCluster) {
      run.stop = ChainStop::FreeCluster;
      return run;
    }
    // End marks are already handled above. An ordinary number too large for the volume passes here
    // and stops the next round as OutOfRange.
    if (next == kReservedCluster || next >= kFirstReservedValue || next < 0) {
      run.stop = ChainStop::ReservedCluster;
      return run;
    }
    cluster = next;
  }
  return run;
}

}  // namespace fat12
