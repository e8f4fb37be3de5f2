#include "d88_image.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "packed_id.h"
#include "search_bound.h"
#include "search_engine.h"

namespace image {

namespace {

// The largest size code whose chunk, 128 << N, is still a positive signed 32-bit value.
constexpr int32_t kLargestSizeCode = 23;
constexpr int32_t kSmallestChunk = 128;

constexpr int32_t kLargestIdByte = 0xFF;

}  // namespace

using engine::packId;
using engine::SearchEngine;

D88Image::D88Image() : engine_(new (engineStorage_) SearchEngine()) {
  static_assert(sizeof(SearchEngine) <= kEngineBytes,
                "kEngineBytes in d88_image.h must hold the engine: its size on a 64-bit host");
  static_assert(engine::SearchAnswers::Answer::kNotFound == kNotFound,
                "an answer not found is one the reader does not find");
  static_assert(alignof(SearchEngine) <= 8, "the engine's storage is aligned to 8 bytes");
}

D88Image::~D88Image() { engine_->~SearchEngine(); }

void D88Image::keepListingSurveys(bool keep) {
  open();
  engine::ReaderLimits limits = engine_->limits();
  limits.listingIndexes = keep;
  engine_->limit(limits);
}

const platform::FileIdentity& D88Image::imageIdentity() const { return engine_->file.identity(); }
int64_t D88Image::imageFileSize() const { return engine_->file.regularSize(); }
bool D88Image::readErrorSeen() const { return engine_->file.readErrorSeen(); }

bool D88Image::sectorHeader(int64_t at, D88SectorHeader& header) {
  const unsigned char* bytes = engine_->file.view(at, D88SectorHeader::kSize);
  if (bytes == nullptr) return false;
  header = decodeSectorHeader(bytes);
  return true;
}

int32_t D88Image::walkListing(int32_t trackIndex, ListingWalker& walker) {
  const int64_t start = trackPosition(trackIndex);
  if (start == kTrackAbsent) return 0;
  return engine_->chains.walkListing(start, walker, engine_->file);
}

namespace engine {

ReaderCounters Probe::counters(const D88Image& reader) { return reader.engine_->counters(); }

void Probe::limit(D88Image& reader, const ReaderLimits& limits) {
  reader.open();
  reader.engine_->limit(limits);
}

}  // namespace engine

bool D88Image::open(const char* path) {
  engine_->file.close();
  engine_->chains.clear();
  engine_->answers.clear();
  foundDisks = 0;
  currentMediaType = -1;
  if (path == nullptr) return true;

  // Nothing of an earlier file may remain visible through the new one.
  clearCurrentDisk();
  std::fill(std::begin(diskOffsets), std::end(diskOffsets), 0);
  if (!engine_->file.open(path)) return false;

  unsigned char header[D88DiskHeader::kSize];
  int64_t offset = 0;
  while (foundDisks < kMaxDisks) {
    // A size field can move the next probe before the file or past any 32-bit offset, where
    // the seek fails.
    if (!engine_->file.seek(offset)) break;
    diskOffsets[foundDisks] = static_cast<int32_t>(offset);
    if (engine_->file.read(header, D88DiskHeader::kSize) < D88DiskHeader::kSize) break;
    offset += readLe32(header + D88DiskHeader::kDiskSizeOffset);
    ++foundDisks;
  }
  return true;
}

void D88Image::clearCurrentDisk() {
  diskOffset = -1;
  diskSize = 0;
  currentMediaType = -1;
  std::fill(std::begin(trackTable), std::end(trackTable), 0);
  std::fill(std::begin(name), std::end(name), '\0');
}

bool D88Image::selectDisk(int32_t index) {
  if (!engine_->file.isOpen()) return false;
  diskOffset = -1;
  currentMediaType = -1;
  diskSize = 0;
  name[0] = '\0';
  if (index < 0 || index >= foundDisks) return false;

  // The header is read anew at every selection; the scan keeps no copy of it. A header that can
  // no longer be read whole (the file changed since the scan) leaves no disk current.
  unsigned char bytes[D88DiskHeader::kSize];
  if (!engine_->file.seek(diskOffsets[index]) ||
      engine_->file.read(bytes, D88DiskHeader::kSize) < D88DiskHeader::kSize) {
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
  if (!engine_->file.isOpen()) return kTrackAbsent;
  if (trackIndex < 0 || trackIndex >= D88DiskHeader::kTrackCount) return kTrackAbsent;
  return trackPosition(diskOffset, diskSize, trackTable[trackIndex]);
}

int64_t D88Image::trackPosition(int64_t offset, int32_t size, int32_t entry) {
  if (entry == 0 || entry > size) return kTrackAbsent;
  const int64_t position = offset + entry;
  if (position < 0 || position > engine::ImageStream::kLargestPosition) return kTrackAbsent;
  return position;
}

D88Image::Answer D88Image::answerOf(int32_t trackIndex, int64_t start, uint32_t id) {
  const engine::SearchAnswers::Answer& answer = engine_->answer(trackIndex, start, id);
  return Answer{answer.headerPosition, answer.dataSize};
}

int32_t D88Image::readSector(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                             unsigned char* buffer, int32_t limit) {
  if (limit <= 0) return 0;
  const int64_t start = trackPosition(trackIndex);
  if (start == kTrackAbsent) return 0;
  // An ID value outside 0 to 255 matches no record.
  for (const int32_t value : {C, H, R, N}) {
    if (value < 0 || value > kLargestIdByte) return 0;
  }
  const uint32_t id = packId(static_cast<uint32_t>(C), static_cast<uint32_t>(H),
                             static_cast<uint32_t>(R), static_cast<uint32_t>(N));
  const Answer answer = answerOf(trackIndex, start, id);
  if (answer.headerPosition == kNotFound) return 0;
  // Only the bytes the file actually holds count as the sector's data.
  if (!engine_->file.seek(int64_t{answer.headerPosition} + D88SectorHeader::kSize)) return 0;
  return engine_->file.read(buffer, std::min<int32_t>(answer.dataSize, limit));
}

bool D88Image::firstRecordHidesTrack(int32_t trackIndex) {
  const int64_t at = trackPosition(trackIndex);
  D88SectorHeader header;
  if (at == kTrackAbsent || !sectorHeader(at, header)) return false;
  ++engine_->firstHeadersDecoded;
  return header.sectorCount == 0;
}

int32_t D88Image::readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                              unsigned char* buffer, int32_t length) {
  RunEnd end;
  return readSectors(trackIndex, C, H, R, N, buffer, length, end);
}

int32_t D88Image::readSectors(int32_t trackIndex, int32_t C, int32_t H, int32_t R, int32_t N,
                              unsigned char* buffer, int32_t length, RunEnd& end) {
  end = RunEnd();
  if (N < 0 || N > kLargestSizeCode || length <= 0) return 0;
  auto stopped = [&](RunStop stop, int32_t dataSize) {
    end = RunEnd{stop, trackIndex, R, dataSize};
  };
  const int32_t chunk = kSmallestChunk << N;

  // The run's position lives only for this call. After a sector was read, its ID bytes were
  // matched, so C, H and R are at most 255 and the steps below cannot overflow. The searches of
  // the run go as readSector's do; the track's start is found once for all its sectors.
  int32_t total = 0;
  int32_t entered = -1;  // the track index whose start is known
  int64_t start = kTrackAbsent;
  while (total < length) {
    const bool trackEntered = trackIndex != entered;
    if (trackEntered) {
      start = trackPosition(trackIndex);
      entered = trackIndex;
    }
    if (start == kTrackAbsent) {
      stopped(RunStop::TrackAbsent, 0);
      break;
    }
    // An ID value outside 0 to 255 matches no record.
    if ((static_cast<uint32_t>(C) | static_cast<uint32_t>(H) | static_cast<uint32_t>(R)) >
        static_cast<uint32_t>(kLargestIdByte)) {
      stopped(firstRecordHidesTrack(trackIndex) ? RunStop::TrackHidden : RunStop::SectorMissing, 0);
      break;
    }
    const uint32_t id = packId(static_cast<uint32_t>(C), static_cast<uint32_t>(H),
                               static_cast<uint32_t>(R), static_cast<uint32_t>(N));
    const Answer answer = answerOf(trackIndex, start, id);
    if (answer.headerPosition == kNotFound) {
      stopped(firstRecordHidesTrack(trackIndex) ? RunStop::TrackHidden : RunStop::SectorMissing, 0);
      break;
    }
    const int32_t dataSize = answer.dataSize;
    // The sectors of a track mostly follow one another in the file: where the run enters a
    // track, a read that misses the stream's windows takes in what the run wants of the track.
    const int32_t step = std::min(chunk, length - total);
    const int32_t ahead = trackEntered ? trackStretch(R, chunk, length - total) : 0;
    if (!engine_->file.seek(int64_t{answer.headerPosition} + D88SectorHeader::kSize)) {
      stopped(RunStop::ImageEnds, dataSize);
      break;
    }
    // A sector smaller than the chunk leaves its data behind the bytes counted.
    if (engine_->file.read(buffer + total, std::min(dataSize, step), ahead) < step) {
      stopped(dataSize < step ? RunStop::SectorShort : RunStop::ImageEnds, dataSize);
      break;
    }
    end.dataSize = dataSize;
    total += step;
    stepRun(trackIndex, C, H, R);
  }
  return total;
}

int32_t D88Image::trackStretch(int32_t R, int32_t chunk, int32_t wanted) const {
  // From R on to the last sector of the range, or one sector where R lies past it.
  const int64_t sectors = R <= lastSector ? int64_t{lastSector} - R + 1 : 1;
  const int64_t bytes = std::min<int64_t>(sectors * chunk, wanted);
  const int64_t records = (bytes + chunk - 1) / chunk;
  return static_cast<int32_t>(std::min<int64_t>(bytes + records * D88SectorHeader::kSize,
                                                engine::ImageStream::kWindowSize));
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

template <typename List>
int32_t D88Image::listTrack(int32_t trackIndex, int32_t room, List list) {
  const int64_t start = trackPosition(trackIndex);
  if (start == kTrackAbsent) return 0;
  engine::RecordChains::Cursor cursor(start);
  D88SectorHeader header;
  int64_t position = 0;
  int32_t listed = 0;
  while (listed < room && engine_->chains.take(cursor, engine_->file, header, position)) {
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

}  // namespace image
