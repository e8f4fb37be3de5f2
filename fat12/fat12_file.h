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

// Is handed the clusters of a chain in order.
class ClusterVisitor {
 public:
  virtual ~ClusterVisitor() = default;
  virtual void cluster(int32_t cluster) = 0;
};

// Hands visitor each cluster of entry's chain, after readFat, each once: of a file up to its size
// or its damage, of a folder up to the chain's end or its damage.
void visitChain(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry,
                ClusterVisitor& visitor);

// Two files whose chains pass one cluster share it, and each reads the other's bytes there:
// after clearChainUses, countChainUses counts the clusters of every file's chain, up to its size
// or its damage, from the FAT alone; then sharesACluster tells each file whose chain passes a
// cluster another file's passes too.
void clearChainUses(TreeBuffers& buffers);
void countChainUses(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry);
bool sharesACluster(const Volume& volume, TreeBuffers& buffers, const DirectoryEntry& entry);

}  // namespace fat12
