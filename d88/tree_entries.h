// The entries of a disk of a file system with folders (FAT12) as every verb meets them: in the
// order of the walk, each with the name it is written under in a new folder (its suffix taken
// among the names of its folder), the host folder it lands in, its time, and, for a file, how its
// chain reads; a folder before what it holds. d88 info shows these, d88 extract writes them.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "fat12_volume.h"
#include "tree_names.h"
#include "written_name.h"

namespace d88 {

// How an entry's name is written: its long name where it has one the host takes, else its 8.3
// name, decoded from code page 932 unless the names are kept as bytes.
TreeName writtenEntryName(const fat12::DirectoryEntry& entry, bool rawNames, HostRules rules);

struct TreeEntry {
  // The folders above it on the disk, as the walk stands at the entry: the walk moves on.
  const fat12::FolderPath* path = nullptr;
  int32_t depth = 0;                             // how many folders it is in
  const TreeEntry* above = nullptr;              // the folder it is in; none in the root
  const fat12::DirectoryEntry* entry = nullptr;  // its own copy, below
  fat12::DirectoryEntry own;
  TreeName wanted;  // the written name without its suffix
  TreeName name;    // with it: the name in a new folder
  int32_t suffix = 1;
  int32_t hostFolder = 0;  // the number of the folder it lands in (tree_names.h)
  int32_t ownFolder = -1;  // of a folder entry, its own
  bool timeKnown = false;  // a date that is no date sets no time
  fat12::FileTime time;
  bool sharesACluster = false;  // another file's chain passes a cluster of its own
};

// The volume of a disk as the verbs read it.
struct TreeDisk {
  bool fatRead = false;
  char label[fat12::kShortNameCapacity] = {};
};

class TreeEntryVisitor {
 public:
  virtual ~TreeEntryVisitor() = default;
  // Before the first entry, with the volume's label.
  virtual void begin(const TreeDisk& disk) = 0;
  virtual void entry(const TreeEntry& entry) = 0;
  // A folder not followed, or not read to its end; entry is the folder's own.
  virtual void problem(const TreeEntry& folder, fat12::FolderProblem problem) = 0;
};

// Walks the disk's volume after readFat: first the chains of its files, to find the clusters
// two files share, then its entries for the visitor, their names taken in names (which the
// caller clears for a run) under the disk's folder number diskFolder.
TreeDisk walkTreeEntries(image::D88Image& reader, const fat12::Volume& volume,
                         fat12::TreeBuffers& buffers, TreeNames& names, int32_t diskFolder,
                         bool rawNames, TreeEntryVisitor& visitor);

// The path an entry is written under in a new folder, after label (its disk's folder, "diskNN/",
// or nothing), its folders' written names before its own; a folder's ends in "/".
constexpr int32_t kTreePathCapacity = (fat12::kMostDepth + 1) * (kTreeNameCapacity + 1) + 16;
void composeWrittenPath(const TreeEntry& entry, const char* label, char (&path)[kTreePathCapacity]);
// The same of a name in a folder of the tree (none: the disk's root).
void composeWrittenPath(const TreeEntry* folder, const char* label, const char* name,
                        char (&path)[kTreePathCapacity]);

// The words of a chain's stop, a folder's problem, for people and scripts.
struct ProblemWords {
  const char* code;
  const char* phrase;
};
ProblemWords wordsOf(fat12::ChainStop stop);
ProblemWords wordsOf(fat12::FolderProblem problem);

}  // namespace d88
