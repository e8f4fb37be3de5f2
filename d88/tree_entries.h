// The entries of a disk of a file system with folders (FAT12) as every verb meets them: as the
// face of the file systems lists them, in the order of the walk, a folder before what it holds,
// each with the name it is written under in a new folder (its suffix taken among the names of
// its folder) and the host folder it lands in. d88 info shows these, d88 extract writes them.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_entries.h"
#include "disk_file_system.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "tree_names.h"
#include "written_name.h"

namespace d88 {

// How an entry's name is written: its long name where it has one the host takes, else its 8.3
// name, decoded from code page 932 unless the names are kept as bytes.
TreeName writtenEntryName(const file_systems::DiskEntry& entry, bool rawNames, HostRules rules);

struct TreeEntry {
  const file_systems::DiskEntry* entry = nullptr;  // as the face lists it
  int32_t depth = 0;                               // how many folders it is in
  const TreeEntry* above = nullptr;                // the folder it is in; none in the root
  TreeName wanted;                                 // the written name without its suffix
  TreeName name;                                   // with it: the name in a new folder
  int32_t suffix = 1;
  int32_t hostFolder = 0;  // the number of the folder it lands in (tree_names.h)
  int32_t ownFolder = -1;  // of a folder entry, its own
};

class TreeEntryVisitor {
 public:
  virtual ~TreeEntryVisitor() = default;
  // Once the disk is known to list, before its first entry.
  virtual void begin(const file_systems::ListedDisk& disk) = 0;
  virtual void entry(const TreeEntry& entry) = 0;
  // A folder not followed, or not read to its end; none for the root folder.
  virtual void problem(const TreeEntry* folder, fat12::FolderProblem problem) = 0;
};

// What both verbs say of a disk read as FAT12 that holds no FAT12 volume.
constexpr const char* kNoFat12Volume =
    "no FAT12 volume: its boot sector and FAT are not those of FAT12";

// Lists the disk's entries through the face for the visitor, their names taken in names (which
// the caller clears for a run) under the disk's folder number diskFolder.
file_systems::ListedDisk walkTreeEntries(image::D88Image& reader,
                                         const file_systems::DiskFileSystem& fileSystem,
                                         file_systems::DiskBuffers buffers, TreeNames& names,
                                         int32_t diskFolder, bool rawNames,
                                         TreeEntryVisitor& visitor);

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
