/*
 * Presents two file systems through one EntryVisitor and one ByteSink. listEntries picks the walk
 * and fills DiskEntry slots in the caller's buffers, which are reused from entry to entry;
 * readEntry then fetches one entry's bytes. A FAT12 read relies on the FAT that the listing left
 * in those buffers, so listing comes before reading.
 */
#include "disk_entries.h"

namespace file_systems {

namespace {

// Counts the clusters each FAT12 file's chain passes, before any file is met.
class ChainCount final : public fat12::TreeVisitor {
 public:
  ChainCount(const fat12::Volume& volume, fat12::TreeBuffers& buffers)
      : volume_(volume), buffers_(buffers) {}
  void entry(const fat12::FolderPath&, const fat12::DirectoryEntry& entry) override {
    // Folders stay out of the count, just as Fat12Entries never marks a folder as sharing.
    if (!entry.isDirectory()) fat12::countChainUses(volume_, buffers_, entry);
  }
  void problem(const fat12::FolderPath&, const fat12::DirectoryEntry*,
               fat12::FolderProblem) override {}

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
};

// Gives the visitor each FAT12 entry as the face lists it, a copy of its own at each depth,
// which the entries below it name as their folder while they are met.
class Fat12Entries final : public fat12::TreeVisitor {
 public:
  Fat12Entries(const fat12::Volume& volume, fat12::TreeBuffers& buffers, DiskEntry* atDepth,
               EntryVisitor& visitor)
      : volume_(volume), buffers_(buffers), atDepth_(atDepth), visitor_(visitor) {}

  void entry(const fat12::FolderPath& path, const fat12::DirectoryEntry& entry) override {
    // A file in folder A at the root fills atDepth_[1] and points to A in atDepth_[0]; the next
    // root entry overwrites A. The slot is not reset, so a field left unassigned here would keep
    // the value of an earlier entry.
    DiskEntry& listed = atDepth_[path.depth];
    listed.fat12 = entry;
    listed.folder = path.depth > 0 ? &atDepth_[path.depth - 1] : nullptr;
    listed.depth = path.depth;
    listed.isFolder = entry.isDirectory();
    listed.fileSystem = FileSystem::Fat12;
    listed.sizeKnown = true;
    listed.size = entry.size;
    listed.timeKnown = fat12::modificationTime(entry, listed.time);
    listed.attributes = entry.attributes;
    listed.sharesACluster = !listed.isFolder && fat12::sharesACluster(volume_, buffers_, entry);
    visitor_.entry(listed);
  }

  void problem(const fat12::FolderPath& path, const fat12::DirectoryEntry* folder,
               fat12::FolderProblem problem) override {
    // The folder is the last entry met at its depth; none is the root.
    visitor_.problem(folder == nullptr ? nullptr : &atDepth_[path.depth], problem);
  }

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  DiskEntry* atDepth_;
  EntryVisitor& visitor_;
};

class ToSink final : public fat12::ChunkSink {
 public:
  explicit ToSink(ByteSink& sink) : sink_(sink) {}
  void take(const unsigned char* bytes, int32_t count) override { sink_.take(bytes, count); }

 private:
  ByteSink& sink_;
};

// Walks the tree twice, because sharing shows only once every file is counted: if files A and B
// both pass cluster 5, its count is still 1 when A is met. The first walk also fills the label
// before begin() hands the disk on.
ListedDisk listFat12(image::D88Image& reader, const fat12::Volume& volume,
                     fat12::TreeBuffers& buffers, ListedEntries& listed, EntryVisitor& visitor) {
  ListedDisk disk;
  disk.read = fat12::readFat(reader, volume, buffers);
  // The visitor has had no call at this point, not even begin().
  if (!disk.read) return disk;
  // The counts live in the caller's buffers, and those of an earlier listing would make unshared
  // clusters look shared.
  fat12::clearChainUses(buffers);
  ChainCount count(volume, buffers);
  fat12::walkTree(reader, volume, buffers, count, disk.label);
  visitor.begin(disk);
  Fat12Entries entries(volume, buffers, listed.atDepth, visitor);
  fat12::walkTree(reader, volume, buffers, entries, disk.label);
  return disk;
}

ListedDisk listHalfTrack(image::D88Image& reader, walk::WalkBuffers& buffers, DiskEntry& listed,
                         EntryVisitor& visitor) {
  ListedDisk disk;
  // Its files run over the sectors 1 to 16 of each track, as d88extract reads them.
  reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
  const walk::Directory directory = walk::readDirectory(reader, buffers);
  disk.directory = directory.state;
  disk.read = directory.state != walk::DirectoryState::Unreadable;
  if (!disk.read) return disk;
  visitor.begin(disk);
  for (int32_t j = 0; j < directory.entries; ++j) {
    // Clears what the last entry left; the defaults also give a root entry of the half-track file
    // system, so name() picks the host name.
    listed = DiskEntry();
    listed.halfTrack = walk::readEntry(reader, buffers, j);
    // The size comes from the header in the file's first sector, so it counts only where that
    // sector gave bytes.
    listed.sizeKnown = listed.halfTrack.firstSectorBytes > 0;
    listed.size = listed.halfTrack.header.fileSize;
    visitor.entry(listed);
  }
  return disk;
}

}  // namespace

ListedDisk listEntries(image::D88Image& reader, const DiskFileSystem& fileSystem,
                       DiskBuffers buffers, EntryVisitor& visitor) {
  if (fileSystem.fileSystem == FileSystem::HalfTrack) {
    return listHalfTrack(reader, buffers.walk, buffers.entries.atDepth[0], visitor);
  }
  if (!fileSystem.volumeFound) return ListedDisk();
  return listFat12(reader, fileSystem.volume, buffers.tree, buffers.entries, visitor);
}

// The half-track branch sets no sector range of its own and relies on the one listHalfTrack set on
// the reader.
EntryRun readEntry(image::D88Image& reader, const DiskFileSystem& fileSystem, DiskBuffers buffers,
                   const DiskEntry& entry, ByteSink& sink) {
  EntryRun run;
  if (fileSystem.fileSystem == FileSystem::HalfTrack) {
    run.run = walk::readFileRun(reader, entry.halfTrack, buffers.walk);
    run.delivered = run.run.contents;
    if (run.delivered > 0) {
      // The buffer starts with the file's header, which is skipped; contents counts the bytes
      // after it.
      sink.take(buffers.walk.extractBuffer + walk::FileHeader::kSize, run.run.contents);
    }
    const walk::ReadOutcome outcome = walk::readOutcomeOf(run.run);
    run.reading = outcome == walk::ReadOutcome::Whole   ? Reading::Whole
                  : outcome == walk::ReadOutcome::Short ? Reading::Short
                                                        : Reading::Unreadable;
    return run;
  }
  ToSink chunks(sink);
  run.chain = fat12::readFile(reader, fileSystem.volume, buffers.tree, entry.fat12, chunks);
  run.delivered = run.chain.delivered;
  if (!run.chain.whole()) {
    // Of 3000 bytes, 1024 delivered is Short and 0 is Unreadable; an empty file whose chain is not
    // whole is Short, as it had no bytes to lose.
    run.reading = entry.size > 0 && run.delivered == 0 ? Reading::Unreadable : Reading::Short;
  }
  return run;
}

}  // namespace file_systems
