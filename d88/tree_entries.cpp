/*
 * Gives each entry of a disk's listing its written name, its suffix and its host folder, and turns
 * placed entries into paths and problems into words. walkTreeEntries passes a Placing to the
 * lister, which calls it back entry by entry; it takes the names in the shared TreeNames and hands
 * each placed entry on. Placing keeps one slot per depth, so only the latest entry at each depth
 * is held, and a folder has to arrive before what it holds.
 */
#include "tree_entries.h"

#include <cstring>

namespace d88 {

namespace {

// Gives every entry the face lists its names and folders, for the visitor.
class Placing final : public file_systems::EntryVisitor {
 public:
  Placing(TreeNames& names, int32_t diskFolder, bool rawNames, TreeEntryVisitor& visitor)
      : names_(names), rawNames_(rawNames), visitor_(visitor) {
    folderAt_[0] = diskFolder;
  }

  void begin(const file_systems::ListedDisk& disk) override { visitor_.begin(disk); }

  void entry(const file_systems::DiskEntry& entry) override {
    // The slot is overwritten by the next entry of this depth, so a visitor can't keep the
    // reference or the chain of `above` beyond that.
    TreeEntry& placed = placed_[entry.depth];
    placed.entry = &entry;
    placed.depth = entry.depth;
    placed.above = entry.depth > 0 ? &placed_[entry.depth - 1] : nullptr;
    placed.hostFolder = folderAt_[entry.depth];
    placed.wanted = writtenEntryName(entry, rawNames_, kHostRules);
    // A second A.TXT in one folder finds suffix 1 taken and gets 2, so its name is made by
    // withSuffix, while `wanted` stays A.TXT.
    placed.suffix = names_.firstFreeSuffix(placed.hostFolder, placed.wanted);
    placed.name = placed.suffix == 1 ? placed.wanted : withSuffix(placed.wanted, placed.suffix);
    names_.take(placed.hostFolder, placed.name);
    // Reset because the slot may still hold the number of an earlier folder.
    placed.ownFolder = -1;
    if (entry.isFolder) {
      placed.ownFolder = names_.newFolder();
      folderAt_[entry.depth + 1] = placed.ownFolder;
    }
    visitor_.entry(placed);
  }

  void problem(const file_systems::DiskEntry* folder, fat12::FolderProblem problem) override {
    // Finds the folder by depth alone, which holds only until another entry of that depth is
    // listed.
    visitor_.problem(folder == nullptr ? nullptr : &placed_[folder->depth], problem);
  }

 private:
  TreeNames& names_;
  bool rawNames_;
  TreeEntryVisitor& visitor_;
  // One longer than placed_: a folder at depth kMostDepth still sets the number for the depth
  // below it.
  int32_t folderAt_[fat12::kMostDepth + 2] = {};
  TreeEntry placed_[fat12::kMostDepth + 1];
};

}  // namespace

TreeName writtenEntryName(const file_systems::DiskEntry& entry, bool rawNames, HostRules rules) {
  if (entry.longName()[0] != '\0') {
    const TreeName name = writtenLongName(entry.longName(), rules);
    // A long name that comes out empty under the host's rules falls through to the short name.
    if (name.length > 0) return name;
  }
  return writtenShortName(entry.name(), rawNames, rules);
}

file_systems::ListedDisk walkTreeEntries(image::D88Image& reader,
                                         const file_systems::DiskFileSystem& fileSystem,
                                         file_systems::DiskBuffers buffers, TreeNames& names,
                                         int32_t diskFolder, bool rawNames,
                                         TreeEntryVisitor& visitor) {
  Placing placing(names, diskFolder, rawNames, visitor);
  return file_systems::listEntries(reader, fileSystem, buffers, placing);
}

namespace {

// Recurses to the outermost folder first, then appends on the way back, returning the end without
// terminating the path. B.TXT in folder A, from 0, gives "A/" up to 2 and "A/B.TXT" up to 7.
int32_t appendWritten(const TreeEntry& entry, char* path, int32_t at) {
  if (entry.above != nullptr) at = appendWritten(*entry.above, path, at);
  std::memcpy(path + at, entry.name.text, static_cast<size_t>(entry.name.length));
  at += entry.name.length;
  if (entry.entry->isFolder) path[at++] = '/';
  return at;
}

}  // namespace

void composeWrittenPath(const TreeEntry& entry, const char* label,
                        char (&path)[kTreePathCapacity]) {
  const auto length = static_cast<int32_t>(std::strlen(label));
  std::memcpy(path, label, static_cast<size_t>(length));
  path[appendWritten(entry, path, length)] = '\0';
}

void composeWrittenPath(const TreeEntry* folder, const char* label, const char* name,
                        char (&path)[kTreePathCapacity]) {
  auto at = static_cast<int32_t>(std::strlen(label));
  std::memcpy(path, label, static_cast<size_t>(at));
  // The folder's own trailing slash separates it from name, which is copied as given.
  if (folder != nullptr) at = appendWritten(*folder, path, at);
  const auto length = static_cast<int32_t>(std::strlen(name));
  std::memcpy(path + at, name, static_cast<size_t>(length));
  path[at + length] = '\0';
}

ProblemWords wordsOf(fat12::ChainStop stop) {
  switch (stop) {
    case fat12::ChainStop::None:
      return {"none", "reads whole"};
    case fat12::ChainStop::OutOfRange:
      return {"cluster-out-of-range", "a cluster number beyond the disk's clusters"};
    case fat12::ChainStop::FreeCluster:
      return {"free-cluster-in-chain", "a free cluster inside its chain"};
    case fat12::ChainStop::ReservedCluster:
      return {"reserved-cluster-in-chain", "a reserved or bad cluster inside its chain"};
    case fat12::ChainStop::Loop:
      return {"chain-loops", "its chain comes back to a cluster it passed"};
    case fat12::ChainStop::EndsEarly:
      return {"chain-ends-early", "its chain ends before its size"};
    case fat12::ChainStop::SectorUnreadable:
      return {"sector-unreadable", "a sector is missing or cut short"};
  }
  // Reached only by a value outside the enumerators; the strings are empty, not null.
  return {"", ""};
}

ProblemWords wordsOf(fat12::FolderProblem problem) {
  switch (problem) {
    case fat12::FolderProblem::LeadsBack:
      return {"leads-back", "not followed: it leads back to a folder already read"};
    case fat12::FolderProblem::TooDeep:
      // The depth is fixed text and does not follow fat12::kMostDepth.
      return {"too-deep", "not followed: deeper than 32 folders"};
    case fat12::FolderProblem::CutShort:
      return {"cut-short", "cut short: only the entries read"};
  }
  return {"", ""};
}

}  // namespace d88
