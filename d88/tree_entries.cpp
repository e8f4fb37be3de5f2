#include "tree_entries.h"

#include <cstring>

namespace d88 {

namespace {

// Counts the clusters each file's chain passes, before any file is met.
class ChainCount final : public fat12::TreeVisitor {
 public:
  ChainCount(const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : volume_(volume), buffers_(buffers) {}
  void entry(const fat12::FolderPath&, const fat12::DirectoryEntry& entry) override {
    if (!entry.isDirectory()) fat12::countChainUses(volume_, buffers_, entry);
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
};

// Gives every entry its names and folders, for the visitor.
class Placing final : public fat12::TreeVisitor {
 public:
  Placing(const fat12::Volume& volume, fat12::TreeBuffers& buffers, TreeNames& names,
          int32_t diskFolder, bool rawNames, TreeEntryVisitor& visitor)
      : volume_(volume), buffers_(buffers), names_(names), rawNames_(rawNames), visitor_(visitor) {
    folderAt_[0] = diskFolder;
  }

  void entry(const fat12::FolderPath& path, const fat12::DirectoryEntry& entry) override {
    TreeEntry& placed = placed_[path.depth];
    placed.suffix = 1;
    placed.ownFolder = -1;
    placed.sharesACluster = false;
    // The walk reuses its entry; each depth keeps its own, which the entries below it name.
    placed.own = entry;
    placed.entry = &placed.own;
    placed.path = &path;
    placed.depth = path.depth;
    placed.above = path.depth > 0 ? &placed_[path.depth - 1] : nullptr;
    placed.hostFolder = folderAt_[path.depth];
    placed.wanted = writtenEntryName(entry, rawNames_, kHostRules);
    placed.suffix = names_.firstFreeSuffix(placed.hostFolder, placed.wanted);
    placed.name = placed.suffix == 1 ? placed.wanted : withSuffix(placed.wanted, placed.suffix);
    names_.take(placed.hostFolder, placed.name);
    placed.timeKnown = fat12::modificationTime(entry, placed.time);
    if (entry.isDirectory()) {
      placed.ownFolder = names_.newFolder();
      folderAt_[path.depth + 1] = placed.ownFolder;
    } else {
      placed.sharesACluster = fat12::sharesACluster(volume_, buffers_, entry);
    }
    visitor_.entry(placed);
  }

  void problem(const fat12::FolderPath& path, const fat12::DirectoryEntry*,
               fat12::FolderProblem problem) override {
    // The folder is the last entry met at its depth.
    visitor_.problem(placed_[path.depth], problem);
  }

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  TreeNames& names_;
  bool rawNames_;
  TreeEntryVisitor& visitor_;
  int32_t folderAt_[fat12::kMostDepth + 1] = {};
  TreeEntry placed_[fat12::kMostDepth + 1];
};

}  // namespace

TreeName writtenEntryName(const fat12::DirectoryEntry& entry, bool rawNames, HostRules rules) {
  if (entry.longName[0] != '\0') {
    const TreeName name = writtenLongName(entry.longName, rules);
    if (name.length > 0) return name;
  }
  return writtenShortName(entry.shortName, rawNames, rules);
}

TreeDisk walkTreeEntries(image::D88Image& reader, const fat12::Volume& volume,
                         fat12::TreeBuffers& buffers, TreeNames& names, int32_t diskFolder,
                         bool rawNames, TreeEntryVisitor& visitor) {
  TreeDisk disk;
  disk.fatRead = fat12::readFat(reader, volume, buffers);
  if (!disk.fatRead) return disk;
  fat12::clearChainUses(buffers);
  ChainCount count(volume, buffers);
  walkTree(reader, volume, buffers, count, disk.label);
  visitor.begin(disk);
  Placing placing(volume, buffers, names, diskFolder, rawNames, visitor);
  walkTree(reader, volume, buffers, placing, disk.label);
  return disk;
}

namespace {

int32_t appendWritten(const TreeEntry& entry, char* path, int32_t at) {
  if (entry.above != nullptr) at = appendWritten(*entry.above, path, at);
  std::memcpy(path + at, entry.name.text, static_cast<size_t>(entry.name.length));
  at += entry.name.length;
  if (entry.entry->isDirectory()) path[at++] = '/';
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
  return {"", ""};
}

ProblemWords wordsOf(fat12::FolderProblem problem) {
  switch (problem) {
    case fat12::FolderProblem::LeadsBack:
      return {"leads-back", "not followed: it leads back to a folder already read"};
    case fat12::FolderProblem::TooDeep:
      return {"too-deep", "not followed: deeper than 32 folders"};
    case fat12::FolderProblem::CutShort:
      return {"cut-short", "cut short: only the entries read"};
  }
  return {"", ""};
}

}  // namespace d88
