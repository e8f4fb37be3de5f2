/*
 * Lists each disk's directory entries and follows each to its file, reading through
 * ReferenceReader alone. For each entry the first sector is read by itself for the header fields,
 * then the whole run is read again with the size found there.
 */
#include "reference_extraction.h"

#include <algorithm>

#include "file_system_builder.h"
#include "reference_reader.h"

namespace support {

namespace {

// The rest of the layout, beside what the builder of file systems knows of it.
constexpr int32_t kDirectoryBytes = 2048;
constexpr int32_t kEntryBytes = 32;
constexpr int32_t kNameBytes = 8;
constexpr int32_t kClusterByte = 14;
constexpr int32_t kEndMark = 0xFF;
constexpr int32_t kSectorBytes = kSectorSize;
constexpr int32_t kHeaderBytes = kFileHeaderSize;
constexpr int32_t kShortFileMark = 0xFFFF;

}  // namespace

std::vector<ReferenceEntry> referenceEntries(const std::vector<uint8_t>& image) {
  ReferenceReader reader(image);
  std::vector<ReferenceEntry> entries;
  for (int32_t d = 0; d < reader.diskCount(); ++d) {
    reader.selectDisk(d);
    // Makes a run go on from sector 16 to sector 1 of the next track.
    reader.setSectorRange(1, 16);
    unsigned char directory[kDirectoryBytes] = {};
    // The buffer holds at most 2048 / 32 = 64 entries; a short read lowers that, and the division
    // drops a partial entry.
    const int32_t delivered =
        reader.readSectors(kDirectoryTrack, kDirectoryTrack / 2, kDirectoryTrack % 2,
                           kDirectoryFirstSector, 1, directory, kDirectoryBytes);
    // Only whole entries read belong to the disk, up to the first whose byte 0 is 0xFF.
    for (int32_t j = 0; j < delivered / kEntryBytes && directory[kEntryBytes * j] != kEndMark;
         ++j) {
      const unsigned char* bytes = directory + kEntryBytes * j;
      ReferenceEntry entry;
      entry.disk = d;
      entry.diskOffset = reader.diskOffset();
      entry.index = j;
      for (int32_t k = 0; k < kNameBytes && bytes[k] != ' '; ++k) {
        entry.hostName += bytes[k] == 0 ? '_' : static_cast<char>(bytes[k]);
      }
      const int32_t cluster = bytes[kClusterByte];
      // Two clusters share a track, starting at sectors 1 and 9: cluster 5 lies on track
      // kFirstFileTrack + 2 from sector 9.
      const int32_t t = kFirstFileTrack + cluster / 2;
      const int32_t R = cluster % 2 == 0 ? 1 : 9;
      unsigned char first[kSectorBytes] = {};
      entry.firstSectorBytes = reader.readSector(t, t / 2, t % 2, R, 1, first, kSectorBytes);
      // The header is big-endian: 0x01, 0x20 is 288. If the sector is missing, the zeroed buffer
      // gives size and offset 0.
      const int32_t size = first[1] << 8 | first[2];
      entry.fileSize = size == kShortFileMark ? kSectorBytes : size;
      entry.memoryOffset = first[3] << 8 | first[4];
      std::vector<unsigned char> run(static_cast<size_t>(kHeaderBytes + entry.fileSize));
      entry.delivered = reader.readSectors(t, t / 2, t % 2, R, 1, run.data(),
                                           static_cast<int32_t>(run.size()));
      // A run may break off inside the header, making the difference negative; the clamp then
      // leaves the contents empty.
      const int32_t contents = std::clamp(entry.delivered - kHeaderBytes, 0, entry.fileSize);
      entry.contents.assign(run.begin() + kHeaderBytes, run.begin() + kHeaderBytes + contents);
      entry.whole = entry.delivered == static_cast<int32_t>(run.size());
      entries.push_back(entry);
    }
  }
  return entries;
}

}  // namespace support
