#include "fat12_volume.h"

#include <bitset>

#include "d88_records.h"
#include "fat12_layout.h"

namespace fat12 {

namespace {

constexpr int32_t kMostIdsLooked = 256;   // of a track, for its sector numbers
constexpr int32_t kSmallestSizeCode = 0;  // 128-byte sectors
constexpr int32_t kLargestSizeCode = 3;   // 1,024-byte sectors
constexpr int32_t kMostSectorsPerCluster = 128;
constexpr int32_t kMostHeads = 2;
constexpr int32_t kFirstSectorNumber = 1;
constexpr int32_t kFatSignatureBytes = 3;  // the media byte, 0xFF, 0xFF

bool powerOfTwo(int64_t value) { return value > 0 && (value & (value - 1)) == 0; }

// N of a sector of `bytes` bytes: 128 << N; -1 for a size no FAT12 floppy has.
int32_t sizeCodeOf(int32_t bytes) {
  for (int32_t N = kSmallestSizeCode; N <= kLargestSizeCode; ++N) {
    if ((kSmallestSector << N) == bytes) return N;
  }
  return -1;
}

// The first ID of a track, false where the track is absent or lists none.
bool firstId(image::D88Image& reader, int32_t trackIndex, image::SectorId& id) {
  unsigned char bytes[image::SectorId::kSize];
  if (reader.readSectorIds(trackIndex, bytes, sizeof bytes) < image::SectorId::kSize) return false;
  id = {bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

// Whether the FAT that starts at logical sector `first` begins with the media byte and 0xFF 0xFF.
bool fatBegins(image::D88Image& reader, const Volume& volume, int64_t first, int32_t media) {
  unsigned char sector[kLargestSector];
  if (readLogicalSector(reader, volume, first, sector) < kFatSignatureBytes) return false;
  return sector[0] == media && sector[1] == kFatFiller && sector[2] == kFatFiller;
}

// Whether the layout fits: its FATs and root directory within its sectors and those within the
// disk's, and a count of clusters FAT12 numbers.
bool fits(const Volume& volume) {
  const int64_t onDisk =
      static_cast<int64_t>(volume.tracks.cylinders) * volume.heads * volume.sectorsPerTrack;
  if (volume.totalSectors > onDisk || volume.firstDataSector() >= volume.totalSectors) return false;
  const int64_t clusters = volume.clusterCount();
  return clusters >= 1 && clusters <= kMostClusters;
}

// The volume the parameter block describes, where it is consistent and the first FAT holds its
// media byte.
bool fromParameterBlock(image::D88Image& reader, const BiosParameterBlock& block, Volume& volume) {
  const int32_t N = sizeCodeOf(block.bytesPerSector);
  if (N < 0 || !powerOfTwo(block.sectorsPerCluster) ||
      block.sectorsPerCluster > kMostSectorsPerCluster || block.reservedSectors < 1 ||
      block.fatCount < 1 || block.fatCount > 2 || block.rootEntries < 1 ||
      block.sectorsPerFat < 1 || block.sectorsPerTrack < 1 || block.heads < 1 ||
      block.heads > kMostHeads) {
    return false;
  }
  volume.fromParameterBlock = true;
  volume.media = block.media;
  volume.bytesPerSector = block.bytesPerSector;
  volume.sizeCode = N;
  volume.sectorsPerTrack = block.sectorsPerTrack;
  volume.heads = block.heads;
  volume.sectorsPerCluster = block.sectorsPerCluster;
  volume.reservedSectors = block.reservedSectors;
  volume.fatCount = block.fatCount;
  volume.sectorsPerFat = block.sectorsPerFat;
  volume.rootEntries = block.rootEntries;
  volume.totalSectors = block.totalSectors;
  return fits(volume) && fatBegins(reader, volume, volume.reservedSectors, volume.media);
}

// The volume MS-DOS formats for the media byte its first FAT holds, on a disk of the tracks'
// geometry, with one reserved sector before that FAT.
bool fromMediaByte(image::D88Image& reader, Volume& volume) {
  const TrackGeometry& tracks = volume.tracks;
  volume.fromParameterBlock = false;
  volume.bytesPerSector = tracks.bytesPerSector;
  volume.sizeCode = tracks.sizeCode;
  volume.sectorsPerTrack = tracks.sectorsPerTrack;
  volume.heads = tracks.heads;
  unsigned char sector[kLargestSector];
  constexpr int64_t kFirstFatSector = 1;
  if (readLogicalSector(reader, volume, kFirstFatSector, sector) < kFatSignatureBytes) return false;
  const MediaLayout* layout =
      mediaLayoutFor(sector[0], tracks.bytesPerSector, tracks.sectorsPerTrack, tracks.heads);
  if (layout == nullptr || layout->reservedSectors != kFirstFatSector || sector[1] != kFatFiller ||
      sector[2] != kFatFiller) {
    return false;
  }
  volume.media = layout->media;
  volume.sectorsPerCluster = layout->sectorsPerCluster;
  volume.reservedSectors = layout->reservedSectors;
  volume.fatCount = layout->fatCount;
  volume.sectorsPerFat = layout->sectorsPerFat;
  volume.rootEntries = layout->rootEntries;
  volume.totalSectors =
      static_cast<int64_t>(layout->cylinders) * layout->heads * layout->sectorsPerTrack;
  // A disk cut short still holds its FATs and root directory.
  const int64_t onDisk =
      static_cast<int64_t>(tracks.cylinders) * tracks.heads * tracks.sectorsPerTrack;
  if (volume.totalSectors > onDisk) volume.totalSectors = onDisk;
  return fits(volume);
}

}  // namespace

TrackGeometry trackGeometry(image::D88Image& reader) {
  TrackGeometry geometry;
  image::SectorId first;
  if (!firstId(reader, 0, first) || first.N > kLargestSizeCode) return geometry;
  geometry.sizeCode = first.N;
  geometry.bytesPerSector = kSmallestSector << first.N;
  unsigned char ids[kMostIdsLooked * image::SectorId::kSize];
  const int32_t listed = reader.readSectorIds(0, ids, sizeof ids) / image::SectorId::kSize;
  std::bitset<256> numbers;
  for (int32_t k = 0; k < listed; ++k) {
    const unsigned char* id = ids + k * image::SectorId::kSize;
    if (id[0] == 0 && id[1] == 0 && id[3] == first.N) numbers.set(id[2]);
  }
  while (geometry.sectorsPerTrack + kFirstSectorNumber < 256 &&
         numbers.test(static_cast<size_t>(geometry.sectorsPerTrack + kFirstSectorNumber))) {
    ++geometry.sectorsPerTrack;
  }
  image::SectorId second;
  const bool secondPresent = firstId(reader, 1, second);
  geometry.heads = secondPresent && second.H == 1 ? 2 : 1;
  geometry.trackPerCylinder = secondPresent && second.H == 0 && second.C == 1;
  int32_t highest = 0;
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    if (reader.trackPresent(t)) highest = t;
  }
  geometry.cylinders = geometry.trackPerCylinder ? highest + 1 : highest / 2 + 1;
  return geometry;
}

bool recognise(image::D88Image& reader, Volume& volume) {
  volume = Volume();
  volume.tracks = trackGeometry(reader);
  if (volume.tracks.sectorsPerTrack == 0) return false;
  unsigned char boot[kLargestSector];
  const int32_t read = reader.readSector(0, 0, 0, kFirstSectorNumber, volume.tracks.sizeCode, boot,
                                         volume.tracks.bytesPerSector);
  if (read >= BiosParameterBlock::kSize &&
      fromParameterBlock(reader, decodeBiosParameterBlock(boot), volume)) {
    return true;
  }
  const TrackGeometry tracks = volume.tracks;
  volume = Volume();
  volume.tracks = tracks;
  return fromMediaByte(reader, volume);
}

bool placeOfLogicalSector(const Volume& volume, int64_t sector, SectorPlace& place) {
  if (sector < 0 || volume.sectorsPerTrack < 1 || volume.heads < 1) return false;
  const int64_t perCylinder = static_cast<int64_t>(volume.sectorsPerTrack) * volume.heads;
  const int64_t cylinder = sector / perCylinder;
  const int64_t head = (sector / volume.sectorsPerTrack) % volume.heads;
  const int64_t R = sector % volume.sectorsPerTrack + kFirstSectorNumber;
  const bool consecutive = volume.heads == 1 && volume.tracks.trackPerCylinder;
  const int64_t trackIndex = consecutive ? cylinder : 2 * cylinder + head;
  if (trackIndex >= image::D88DiskHeader::kTrackCount) return false;
  place = {static_cast<int32_t>(trackIndex), static_cast<int32_t>(cylinder),
           static_cast<int32_t>(head), static_cast<int32_t>(R)};
  return true;
}

int32_t readLogicalSector(image::D88Image& reader, const Volume& volume, int64_t sector,
                          unsigned char* buffer) {
  SectorPlace place;
  if (!placeOfLogicalSector(volume, sector, place)) return 0;
  return reader.readSector(place.trackIndex, place.cylinder, place.head, place.R, volume.sizeCode,
                           buffer, volume.bytesPerSector);
}

}  // namespace fat12
