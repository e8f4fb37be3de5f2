#include "d88_image.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace d88 {

namespace {

// The largest size code whose chunk, 128 << N, is still a positive signed 32-bit value.
constexpr int32_t kLargestSizeCode = 23;
constexpr int32_t kSmallestChunk = 128;

constexpr int32_t kLargestIdByte = 0xFF;

}  // namespace

D88Image::D88Image(const ReaderLimits& limits) {
  file.limitWindows(limits.windowBytes);
  records.limit(limits.records, limits.indexBlockEntries);
  starts.limit(limits.keyedLandingBits, limits.pendingPlaces);
}

bool D88Image::open(const char* path) {
  file.close();
  records.clear();
  notes.clear();
  starts.clear();
  foundDisks = 0;
  currentMediaType = -1;
  if (path == nullptr) return true;

  // Nothing of an earlier file may remain visible through the new one.
  clearCurrentDisk();
  std::fill(std::begin(diskOffsets), std::end(diskOffsets), 0);
  if (!file.open(path)) return false;

  unsigned char header[D88DiskHeader::kSize];
  int64_t offset = 0;
  while (foundDisks < kMaxDisks) {
    // A size field can move the next probe before the file or past any 32-bit offset, where
    // the seek fails.
    if (!file.seek(offset)) break;
    diskOffsets[foundDisks] = static_cast<int32_t>(offset);
    if (file.read(header, D88DiskHeader::kSize) < D88DiskHeader::kSize) break;
    noteTrackStarts(decodeDiskHeader(header), offset);
    offset += readLe32(header + D88DiskHeader::kDiskSizeOffset);
    ++foundDisks;
  }
  starts.seal();
  return true;
}

void D88Image::noteTrackStarts(const D88DiskHeader& header, int64_t offset) {
  for (const int32_t entry : header.trackTable) {
    const int64_t position = trackPosition(offset, header.diskSize, entry);
    if (position != kTrackAbsent) starts.addStart(static_cast<int32_t>(position));
  }
}

void D88Image::clearCurrentDisk() {
  diskOffset = -1;
  diskSize = 0;
  currentMediaType = -1;
  std::fill(std::begin(trackTable), std::end(trackTable), 0);
  std::fill(std::begin(name), std::end(name), '\0');
}

bool D88Image::selectDisk(int32_t index) {
  if (!file.isOpen()) return false;
  diskOffset = -1;
  currentMediaType = -1;
  diskSize = 0;
  name[0] = '\0';
  if (index < 0 || index >= foundDisks) return false;

  // The header is read anew at every selection; the scan keeps no copy of it. A header that can
  // no longer be read whole (the file changed since the scan) leaves no disk current.
  unsigned char bytes[D88DiskHeader::kSize];
  if (!file.seek(diskOffsets[index]) ||
      file.read(bytes, D88DiskHeader::kSize) < D88DiskHeader::kSize) {
    return false;
  }
  const D88DiskHeader header = decodeDiskHeader(bytes);
  std::copy(std::begin(header.trackTable), std::end(header.trackTable), std::begin(trackTable));
  currentMediaType = header.mediaType;
  currentWriteProtect = header.writeProtect;
  diskSize = header.diskSize;
  diskOffset = diskOffsets[index];
  // The name runs to its first zero byte or over all 16 bytes; the 17th byte stays zero.
  std::fill(name, name + D88DiskHeader::kNameSize, '\0');
  for (int32_t i = 0; i < D88DiskHeader::kNameSize && header.name[i] != 0; ++i) {
    name[i] = static_cast<char>(header.name[i]);
  }
  return true;
}

void D88Image::setSectorRange(int32_t first, int32_t last) {
  firstSector = first;
  lastSector = last;
}

int64_t D88Image::trackPosition(int32_t trackIndex) const {
  if (!file.isOpen()) return kTrackAbsent;
  if (trackIndex < 0 || trackIndex >= D88DiskHeader::kTrackCount) return kTrackAbsent;
  return trackPosition(diskOffset, diskSize, trackTable[trackIndex]);
}

int64_t D88Image::trackPosition(int64_t offset, int32_t size, int32_t entry) {
  if (entry == 0 || entry > size) return kTrackAbsent;
  const int64_t position = offset + entry;
  if (position < 0 || position > ImageStream::kLargestPosition) return kTrackAbsent;
  return position;
}

const RecordTable::Record* D88Image::recordAfter(int32_t& last, int64_t position,
                                                  int64_t& unheldBelow) {
  int32_t index = records.following(last, position);
  if (index != RecordTable::kNone) {
    ++counted.linkSteps;
  } else if (position >= unheldBelow) {
    ++counted.indexLookups;
    index = records.find(position, &unheldBelow);
    if (index != RecordTable::kNone) records.link(last, index);
  }
  if (index != RecordTable::kNone) {
    records.served(1);
    last = index;
    return &records[index];
  }
  D88SectorHeader header;
  int64_t at = position;
  if (!readSectorHeader(at, header)) return nullptr;
  // A header that the file delivers whole lies below 2^31, so its position fits.
  index = records.add(static_cast<int32_t>(position), header);
  if (index == RecordTable::kNone) {
    last = RecordTable::kNone;
    uncached = RecordTable::Record::of(static_cast<int32_t>(position), header);
    return &uncached;
  }
  records.link(last, index);
  last = index;
  return &records[index];
}

// The walk that a plain search makes from the first record of the track: it ends at a count of
// 0 and at a header the file cuts short, and never examines more records than the count of the
// record just read allows, so it ends even where the records disagree. A record is matched
// before its count is checked; only the first record of each number counts. The note keeps
// where it stopped, so a search walks only the records that lie between the records walked
// before and its own sector: never more than the plain search from the first record examines.
void D88Image::walkUntil(TrackNote& note, uint32_t key, int32_t R) {
  if (note.ended || note.header[R] != TrackNote::kAbsent) return;
  ++counted.walks;
  // The walk's state lives in locals while it runs.
  int32_t examined = note.examined;
  int64_t next = note.next;
  int32_t last = note.last;
  int64_t served = 0;
  bool ended = true;
  // The table holds no record from the walk's position up to here: a walk's positions only rise,
  // and it adds records only where it has been, so it need not look there.
  int64_t unheldBelow = 0;
  StartLandings::Walk landings(starts, key, next);
  const RecordTable::Record* record = recordAfter(last, next, unheldBelow);
  int32_t held = records.size();
  while (record != nullptr) {
    int32_t skipped = 0;
    int64_t landing = 0;
    if (record->position >= landings.nextStart() &&
        landings.arrive(record->position, examined, skipped, landing)) {
      // An earlier walk passed this start: none of the records up to the landing matches or
      // ends this walk, so it counts them and goes on there.
      examined += skipped;
      ++counted.landingsTaken;
      last = RecordTable::kNone;
      record = recordAfter(last, landing, unheldBelow);
      held = records.size();
      continue;
    }
    landings.meet(*record, examined);
    ++examined;
    ++counted.recordsStepped;
    if (record->sectorCount == 0) break;
    next = record->next();
    const bool counted = examined >= record->sectorCount;
    const uint32_t met = RecordTable::recordNumber(record->id);
    if (RecordTable::trackKey(record->id) == key && note.header[met] == TrackNote::kAbsent) {
      note.header[met] = record->position;
      note.dataSize[met] = record->dataSize;
      if (met == static_cast<uint32_t>(R)) {
        ended = counted;
        break;
      }
    }
    if (counted) break;
    // Records decoded in a row sit in a row in the table, so the next entry is tried first: a
    // step whose place is known before the record is loaded (and a record at the position sought
    // is the one sought, wherever it sits). Then the link, the index, the file.
    const int32_t following = last + 1;
    if (following < held && records[following].position == next) {
      ++served;
      last = following;
      record = &records[following];
      continue;
    }
    record = recordAfter(last, next, unheldBelow);
    held = records.size();
  }
  records.served(served);
  counted.nextEntrySteps += served;
  counted.recordsExamined += examined - note.examined;
  note.examined = examined;
  note.next = next;
  note.last = last;
  note.ended = ended;
}

D88Image::SectorPlace D88Image::findSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R,
                                            int32_t N) {
  SectorPlace place;
  const int64_t start = trackPosition(trackIndex);
  if (start == kTrackAbsent) return place;
  place.trackPresent = true;
  // An ID value outside 0 to 255 matches no record.
  for (const int32_t value : {C, H, R, N}) {
    if (value < 0 || value > kLargestIdByte) return place;
  }
  const uint32_t key = RecordTable::packId(C, H, 0, N);
  ++counted.searches;
  bool fresh = false;
  TrackNote& note = notes.of(trackIndex, start, key, fresh);
  if (fresh) ++counted.notesBegun;
  walkUntil(note, key, R);
  const int32_t header = note.header[R];
  if (header == TrackNote::kAbsent) return place;
  place.found = true;
  place.dataPosition = static_cast<int64_t>(header) + D88SectorHeader::kSize;
  place.dataSize = note.dataSize[R];
  return place;
}

int32_t D88Image::readSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                             unsigned char* buffer, int32_t limit) {
  if (limit <= 0) return 0;
  const SectorPlace place = findSector(trackIndex, C, H, R, N);
  if (!place.found) return 0;
  // Only the bytes the file actually holds count as the sector's data.
  if (!file.seek(place.dataPosition)) return 0;
  return file.read(buffer, std::min<int32_t>(place.dataSize, limit));
}

bool D88Image::firstRecordHidesTrack(int32_t trackIndex) {
  int64_t at = trackPosition(trackIndex);
  D88SectorHeader header;
  return at != kTrackAbsent && readSectorHeader(at, header) && header.sectorCount == 0;
}

int32_t D88Image::readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                              unsigned char* buffer, int32_t length) {
  if (N < 0 || N > kLargestSizeCode || length <= 0) return 0;
  const int32_t chunk = kSmallestChunk << N;

  // The run's position lives only for this call. After a sector was read, its ID bytes were
  // matched, so C, H and R are at most 255 and the steps below cannot overflow.
  int32_t total = 0;
  while (total < length) {
    const int32_t step = std::min(chunk, length - total);
    if (readSector(trackIndex, C, H, R, N, buffer + total, step) < step) break;
    total += step;
    stepRun(trackIndex, C, H, R);
  }
  return total;
}

void D88Image::stepRun(int32_t& trackIndex, int32_t& C, int32_t& H, int32_t& R) const {
  if (R != lastSector) {
    ++R;
    return;
  }
  ++trackIndex;
  if (H == 0) {
    H = 1;
  } else {
    H = 0;
    ++C;
  }
  R = firstSector;
}

bool D88Image::nextRecord(RecordCursor& cursor, D88SectorHeader& header, int64_t& position) {
  const RecordTable::Record* record = recordAfter(cursor.last_, cursor.next_, cursor.unheldBelow_);
  if (record == nullptr) return false;
  ++counted.recordsListed;
  header = RecordTable::headerOf(*record);
  position = cursor.next_;
  cursor.next_ = record->next();
  return true;
}

template <typename List>
int32_t D88Image::listTrack(int32_t trackIndex, int32_t room, List list) {
  const int64_t start = trackPosition(trackIndex);
  if (start == kTrackAbsent) return 0;
  RecordCursor cursor(start);
  D88SectorHeader header;
  int64_t position = 0;
  int32_t listed = 0;
  while (listed < room && nextRecord(cursor, header, position)) {
    list(header, listed);
    ++listed;
    // A count of 0 never equals a positive number of entries, so such a record does not end the
    // listing.
    if (listed == header.sectorCount) break;
  }
  return listed;
}

int32_t D88Image::readSectorIds(int32_t trackIndex, unsigned char* buffer, int32_t length) {
  if (length < SectorId::kSize) return 0;
  const int32_t listed = listTrack(trackIndex, length / SectorId::kSize,
                                   [buffer](const D88SectorHeader& header, int32_t n) {
                                     unsigned char* entry = buffer + n * SectorId::kSize;
                                     entry[0] = header.id.C;
                                     entry[1] = header.id.H;
                                     entry[2] = header.id.R;
                                     entry[3] = header.id.N;
                                   });
  return listed * SectorId::kSize;
}

int32_t D88Image::readSectorHeaders(int32_t trackIndex, D88SectorHeader* headers,
                                    int32_t capacity) {
  if (capacity <= 0) return 0;
  return listTrack(trackIndex, capacity,
                   [headers](const D88SectorHeader& header, int32_t n) { headers[n] = header; });
}

int32_t D88Image::visitSectorHeaders(int32_t trackIndex, SectorHeaderVisitor& visitor) {
  return listTrack(trackIndex, kMostTrackRecords,
                   [&visitor](const D88SectorHeader& header, int32_t) { visitor.record(header); });
}

}  // namespace d88
