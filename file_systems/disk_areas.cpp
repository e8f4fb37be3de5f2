/*
 * Turns a disk's layout into one stream of sector places for an AreaVisitor. For FAT12, visitAreas
 * computes the system areas from the volume's numbers, then runs a listing with Fat12Chains as its
 * visitor, which expands each entry's clusters into logical sectors. For the half-track file
 * system it walks the directory and the files directly.
 */
#include "disk_areas.h"

#include "fat12_file.h"
#include "file_system_layout.h"
#include "file_system_walk.h"

namespace file_systems {

namespace {

// What an area keeps at a sector of (trackIndex, C, H, R, N).
struct AreaOf {
  AreaKind kind;
  int32_t entry;
  bool folder;
  AreaSector at(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N) const {
    AreaSector sector;
    sector.kind = kind;
    sector.entry = entry;
    sector.folder = folder;
    sector.trackIndex = trackIndex;
    sector.C = C;
    sector.H = H;
    sector.R = R;
    sector.N = N;
    return sector;
  }
  AreaSector at(const walk::SectorPlace& place) const {
    return at(place.trackIndex, place.C, place.H, place.R, walk::kSectorSizeCode);
  }
};

void visitHalfTrack(image::D88Image& reader, walk::WalkBuffers& buffers, AreaVisitor& visitor) {
  reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
  walk::forEachDirectorySector([&](const walk::SectorPlace& place) {
    visitor.sector(AreaOf{AreaKind::Directory, -1, false}.at(place));
  });
  walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
    walk::forEachFileSector(reader, entry, [&](const walk::SectorPlace& place) {
      visitor.sector(AreaOf{AreaKind::Entry, entry.index, false}.at(place));
    });
  });
}

// Hands on the logical sectors first to first + count of a FAT12 volume as one kind of area.
void visitLogical(const fat12::Volume& volume, int64_t first, int64_t count, AreaKind kind,
                  int32_t entry, bool folder, AreaVisitor& visitor) {
  for (int64_t logical = first; logical < first + count; ++logical) {
    fat12::SectorPlace place;
    // Later logical sectors stand further on, so the first one past the tracks ends the area;
    // those before it have been handed on.
    if (!fat12::placeOfLogicalSector(volume, logical, place)) return;
    visitor.sector(AreaOf{kind, entry, folder}.at(place.trackIndex, place.cylinder, place.head,
                                                  place.R, volume.sizeCode));
  }
}

// The clusters of each FAT12 entry, in the order the listing hands the entries on.
class Fat12Chains final : public EntryVisitor, public fat12::ClusterVisitor {
 public:
  Fat12Chains(const fat12::Volume& volume, fat12::TreeBuffers& buffers, AreaVisitor& visitor)
      : volume_(volume), buffers_(buffers), visitor_(visitor) {}
  void begin(const ListedDisk&) override {}
  void entry(const DiskEntry& entry) override {
    // Set before the chain is followed, because cluster() reads folder_ and entries_ while
    // visitChain runs.
    folder_ = entry.isFolder;
    fat12::visitChain(volume_, buffers_, entry.fat12, *this);
    // Counted after the chain, so the first entry's clusters carry 0; folders take a number too.
    ++entries_;
  }
  void problem(const DiskEntry*, FolderProblem) override {}
  void cluster(int32_t cluster) override {
    // With the data area at sector 12 and 2 sectors per cluster, cluster 3 starts at 12 + (3 - 2)
    // x 2 = 14 and takes sectors 14 and 15.
    visitLogical(volume_, volume_.firstSectorOf(cluster), volume_.sectorsPerCluster,
                 AreaKind::Entry, entries_, folder_, visitor_);
  }

 private:
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  AreaVisitor& visitor_;
  int32_t entries_ = 0;
  bool folder_ = false;
};

}  // namespace

void visitAreas(image::D88Image& reader, const DiskFileSystem& fileSystem, DiskBuffers buffers,
                AreaVisitor& visitor) {
  if (fileSystem.fileSystem != FileSystem::Fat12) {
    visitHalfTrack(reader, buffers.walk, visitor);
    return;
  }
  const fat12::Volume& volume = fileSystem.volume;
  visitLogical(volume, 0, volume.reservedSectors, AreaKind::BootSector, -1, false, visitor);
  // With 1 reserved sector and 2 FATs of 2 sectors, the FATs take sectors 1 to 4 and the root
  // folder starts at 5.
  visitLogical(volume, volume.reservedSectors,
               static_cast<int64_t>(volume.fatCount) * volume.sectorsPerFat, AreaKind::Fat, -1,
               false, visitor);
  visitLogical(volume, volume.firstRootSector(), volume.rootSectors(), AreaKind::RootFolder, -1,
               false, visitor);
  Fat12Chains chains(volume, buffers.tree, visitor);
  // Where the FAT cannot be read, the listing hands on no entry, and the visitor gets the system
  // areas alone.
  listEntries(reader, fileSystem, buffers, chains);
}

}  // namespace file_systems
