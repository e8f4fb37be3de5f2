// The bytes of a FAT12 file, read along its chain of clusters through the FAT up to its size,
// and how the chain reads: whole, or where and why it stops. Each cluster of a chain is met once:
// a chain that comes back to a cluster it passed is a loop, and the read stops there.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_tree.h"
#include "fat12_volume.h"

namespace fat12 {

enum class ChainStop {
  None,              // the file reads whole
  OutOfRange,        // a cluster number beyond the volume's clusters
  FreeCluster,       // a free cluster inside the chain
  ReservedCluster,   // a reserved or bad cluster inside the chain
  Loop,              // the chain comes back to a cluster it passed
  EndsEarly,         // the chain ends before the size is read
  SectorUnreadable,  // a sector of a cluster is missing or cut short
};

struct FileRun {
  int64_t delivered = 0;  // bytes of the file handed on, from its start
  ChainStop stop = ChainStop::None;
  int32_t cluster = 0;          // the cluster where the read stopped
  bool longerThanSize = false;  // the chain goes on past the clusters the size takes
  bool whole() const { return stop == ChainStop::None; }
};

class ChunkSink {
 public:
  virtual ~ChunkSink() = default;
  // The next bytes of the file.
  virtual void take(const unsigned char* bytes, int32_t count) = 0;
};

// Reads the file of entry, after readFat, handing its bytes on in order.
FileRun readFile(image::D88Image& reader, const Volume& volume, TreeBuffers& buffers,
                 const DirectoryEntry& entry, ChunkSink& sink);

}  // namespace fat12
