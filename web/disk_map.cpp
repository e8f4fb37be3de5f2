#include "disk_map.h"

#include "disk_file_system.h"
#include "file_system_layout.h"

namespace web {

namespace {

using file_systems::AreaKind;

// Keeps the first area that names each sector.
class Claims final : public file_systems::AreaVisitor {
 public:
  explicit Claims(MapStorage& storage) : storage_(storage) {}
  void sector(const file_systems::AreaSector& sector) override {
    if (sector.trackIndex < 0 || sector.trackIndex >= image::D88DiskHeader::kTrackCount ||
        sector.R < 0 || sector.R >= MapStorage::kSectorNumbers) {
      return;
    }
    SectorClaim& claim = storage_.claims[sector.trackIndex][sector.R];
    if (claim.claimed) return;
    claim.claimed = true;
    claim.kind = sector.kind;
    claim.folder = sector.folder;
    claim.entryAfterNone = sector.entry + 1;
    claim.C = sector.C;
    claim.H = sector.H;
    claim.N = sector.N;
  }

 private:
  MapStorage& storage_;
};

const char* kindWord(const SectorClaim& claim) {
  switch (claim.kind) {
    case AreaKind::BootSector: return "boot";
    case AreaKind::Fat: return "fat";
    case AreaKind::RootFolder: return "root";
    case AreaKind::Directory: return "directory";
    case AreaKind::Entry: break;
  }
  return claim.folder ? "folder" : "file";
}

// What a record holds: what the file system claims of its ID (a record of an ID met before is
// repeated), else nothing (free), or a sector of another size or with the ID of another cylinder
// or head.
void writeRecord(std::FILE* out, const image::SectorId& id, int32_t trackIndex, int32_t fileN,
                 MapStorage& storage, const char* separator) {
  SectorClaim& claim = storage.claims[trackIndex][id.R];
  const bool claimed = claim.claimed && claim.C == id.C && claim.H == id.H && claim.N == id.N;
  const char* kind = "free";
  int32_t entry = -1;
  if (claimed && claim.met) {
    kind = "repeated";  // the file system reads the first record of an ID alone
  } else if (claimed) {
    claim.met = true;
    kind = kindWord(claim);
    entry = claim.entry();
  } else if (id.N != fileN) {
    kind = "other-size";
  } else if (id.C != trackIndex / 2 || id.H != trackIndex % 2) {
    kind = "other-place";
  }
  std::fprintf(out, "%s[%d,%d,%d,%d,\"%s\",%d]", separator, id.C, id.H, id.R, id.N, kind, entry);
}

// The records of a track in storage order, at most kMostMappedRecords, as the reader lists their
// IDs; how many there are.
int32_t writeRecords(std::FILE* out, int32_t trackIndex, int32_t fileN, MapStorage& storage,
                     image::D88Image& reader) {
  const int32_t bytes = reader.readSectorIds(trackIndex, storage.ids, sizeof storage.ids);
  const int32_t records = bytes / image::SectorId::kSize;
  for (int32_t k = 0; k < records; ++k) {
    const unsigned char* at = storage.ids + k * image::SectorId::kSize;
    image::SectorId id;
    id.C = at[0];
    id.H = at[1];
    id.R = at[2];
    id.N = at[3];
    writeRecord(out, id, trackIndex, fileN, storage, k == 0 ? "" : ",");
  }
  return records;
}

// The sectors a track's file system keeps that none of its records holds.
void writeMissing(std::FILE* out, int32_t trackIndex, MapStorage& storage) {
  const char* separator = "";
  for (int32_t R = 0; R < MapStorage::kSectorNumbers; ++R) {
    const SectorClaim& claim = storage.claims[trackIndex][R];
    if (!claim.claimed || claim.met) continue;
    std::fprintf(out, "%s[%d,%d,%d,%d,\"%s\",%d]", separator, claim.C, claim.H, R, claim.N,
                 kindWord(claim), claim.entry());
    separator = ",";
  }
}

}  // namespace

bool writeDiskMap(image::D88Image& reader, int32_t disk, MapStorage& storage, std::FILE* out) {
  if (disk < 0 || disk >= reader.diskCount() || !reader.selectDisk(disk)) return false;
  reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
  const file_systems::DiskFileSystem fileSystem =
      file_systems::recogniseDisk(reader, file_systems::FileSystemChoice());
  for (auto& track : storage.claims) {
    for (SectorClaim& claim : track) claim = SectorClaim();
  }
  Claims claims(storage);
  file_systems::visitAreas(reader, fileSystem,
                           {storage.walk, storage.tree, storage.entries}, claims);
  const bool fat12 = fileSystem.fileSystem == file_systems::FileSystem::Fat12;
  const int32_t fileN = fat12 ? fileSystem.volume.sizeCode : walk::kSectorSizeCode;
  storage.surveys.clear();
  storage.surveys.prepare(reader, disk);
  // The surveys select the disks they survey in turn.
  reader.selectDisk(disk);
  reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
  std::fprintf(out, "{\"disk\": %d, \"fileSystem\": \"%s\", \"sizeCode\": %d, \"tracks\": [", disk,
               file_systems::nameOf(fileSystem.fileSystem).option, fileN);
  const char* separator = "";
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    const d88::info::TrackSurvey* survey = storage.surveys.survey(disk, t);
    bool claimedHere = false;
    for (const SectorClaim& claim : storage.claims[t]) claimedHere = claimedHere || claim.claimed;
    if (survey == nullptr && !claimedHere) continue;
    std::fprintf(out, "%s\n{\"index\": %d, \"present\": %s, \"records\": %d, \"shown\": [",
                 separator, t, survey != nullptr ? "true" : "false",
                 survey != nullptr ? survey->records : 0);
    separator = ",";
    int32_t shown = 0;
    if (survey != nullptr) shown = writeRecords(out, t, fileN, storage, reader);
    // Where every record is shown, the sectors no record holds are known.
    const bool whole = survey == nullptr || (shown == survey->records && !survey->walkCut);
    std::fprintf(out, "], \"more\": %d, \"missing\": [",
                 survey != nullptr ? survey->records - shown : 0);
    if (whole) writeMissing(out, t, storage);
    std::fputs("]}", out);
  }
  std::fputs("]}\n", out);
  return true;
}

}  // namespace web
