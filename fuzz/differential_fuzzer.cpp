// Fuzzes the reader against the plain walk from the first record: the same calls through the
// reader with everything it notes and through the reference that remembers nothing; the reader
// has the product's limits or the smallest. The input chooses one of four ways:
// - its bytes as an image, and the calls the commands make, in their order: every disk's
//   directory, every entry's first sector and run, every track's sectors and listing;
// - a seed of the generator of tracks whose walks meet where others went before, searched as
//   the commands search;
// - its bytes as an image, and calls drawn from its end. Most ask for IDs the plain walk lists,
//   so that they deliver data, and the disk shown after each selection and the headers listed of
//   a track are compared too;
// - a few of its bytes as shapes of chains, repeated into an image of more records than the
//   product's pool holds, and the commands' runs and listings of its tracks.
// Any difference in a result or in the bytes delivered stops the target, and so does a reader
// whose counters say it examined more records than the plain walk did; each search of the
// meeting walks must examine exactly what the plain walk examines and keep the reader's bound.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "argument_source.h"
#include "d88_image.h"
#include "file_system_builder.h"
#include "fuzz_input.h"
#include "overlapping_image.h"
#include "reader_arguments.h"
#include "reference_reader.h"
#include "search_bound.h"
#include "smallest_reader.h"

namespace {

using fuzz::ArgumentSource;
using fuzz::byteCount;
using fuzz::fail;
using fuzz::idValue;
using fuzz::trackIndex;
using image::D88Image;
using support::ReferenceReader;

constexpr int kCalls = 64;
constexpr unsigned char kUntouched = 0xEE;

// Runs one call through both readers, each into its own buffer of exactly count bytes; returns
// the bytes.
template <typename Call>
std::vector<unsigned char> same(D88Image& image, const ReferenceReader& reference, int32_t count,
                                Call call) {
  const auto size = static_cast<size_t>(count > 0 ? count : 0);
  std::vector<unsigned char> fromImage(size, kUntouched);
  std::vector<unsigned char> fromReference(size, kUntouched);
  if (call(image, fromImage.data()) != call(reference, fromReference.data())) {
    fail("the reader's result differs from the plain walk's");
  }
  if (fromImage != fromReference) fail("the reader's bytes differ from the plain walk's");
  return fromImage;
}

// The reader's searches examined no more records than the plain walk's since `before`.
void examinedNoMore(const D88Image& image, const ReferenceReader& reference,
                    const image::engine::ReaderCounters& before, int64_t plainBefore) {
  const int64_t examined = image::engine::Probe::counters(image).since(before).recordsExamined;
  if (examined > reference.examinedSoFar() - plainBefore) {
    fail("the reader examined records the plain walk does not examine");
  }
}

// One search cost what the reader's bound allows, against the plain walk's records examined.
void keepsTheBound(const image::engine::ReaderCounters& cost, int64_t plain) {
  if (const char* broken = image::engine::searchBoundBroken(cost, plain)) fail(broken);
}

// After a selection both readers show the same disk.
void sameDisk(const D88Image& image, const ReferenceReader& reference) {
  if (image.currentDiskOffset() != reference.diskOffset() ||
      image.currentDiskSize() != reference.diskSize() ||
      image.mediaType() != reference.mediaType() || reference.diskName() != image.diskName()) {
    fail("the current disk differs from the plain walk's");
  }
}

// The reader lists the IDs of a track that the plain walk lists, in its order.
void sameIds(D88Image& image, const ReferenceReader& reference, int32_t t) {
  constexpr int32_t kListed = 64;
  unsigned char ids[kListed * 4];
  unsigned char expected[kListed * 4];
  const int32_t count = image.readSectorIds(t, ids, sizeof ids);
  if (reference.readSectorIds(t, expected, sizeof expected) != count ||
      !std::equal(ids, ids + count, expected)) {
    fail("the IDs listed differ from the plain walk's");
  }
}

// The calls of the commands, disk by disk for the first few disks: the directory, then for every
// entry up to the end mark its first sector and its run, then every track's sectors and listing.
void commandCalls(D88Image& image, ReferenceReader& reference) {
  using namespace support;
  constexpr int32_t kDirectoryBytes = 2048, kEntryBytes = 32, kEntries = 64;
  constexpr int32_t kClusterOffset = 14, kEndMark = 0xFF;
  constexpr int32_t kLongestRun = kFileHeaderSize + 0xFFFF;
  constexpr int32_t kTrackBytes = kSectorsPerTrack * kSectorSize;
  // A few disks: a disk size of 0 repeats one disk 64 times, and each costs the plain walk much.
  constexpr int32_t kDisks = 4;
  for (int32_t d = 0; d < std::min(reference.diskCount(), kDisks); ++d) {
    if (image.selectDisk(d) != reference.selectDisk(d)) fail("selections differ");
    const std::vector<unsigned char> directory =
        same(image, reference, kDirectoryBytes, [&](auto& reader, unsigned char* b) {
          return reader.readSectors(kDirectoryTrack, kDirectoryTrack / 2, kDirectoryTrack % 2,
                                    kDirectoryFirstSector, 1, b, kDirectoryBytes);
        });
    for (int32_t j = 0; j < kEntries && directory[kEntryBytes * j] != kEndMark; ++j) {
      const int32_t cluster = directory[kEntryBytes * j + kClusterOffset];
      const int32_t t = kFirstFileTrack + cluster / 2, R = cluster % 2 == 0 ? 1 : 9;
      const std::vector<unsigned char> first =
          same(image, reference, kSectorSize, [&](auto& reader, unsigned char* b) {
            return reader.readSectors(t, t / 2, t % 2, R, 1, b, kSectorSize);
          });
      const int32_t size = std::min(kFileHeaderSize + (first[1] << 8 | first[2]), kLongestRun);
      same(image, reference, size, [&](auto& reader, unsigned char* b) {
        return reader.readSectors(t, t / 2, t % 2, R, 1, b, size);
      });
    }
    // Every track's sectors in a run, as a survey of the disk reads them; then its listing.
    for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
      same(image, reference, kTrackBytes, [&](auto& reader, unsigned char* b) {
        return reader.readSectors(t, t / 2, t % 2, 1, 1, b, kTrackBytes);
      });
    }
    for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
      same(image, reference, 256,
           [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, 256); });
    }
  }
}

// Walks that meet where others went before: an image of tracks starting at records of one
// region, with counts near every place a walk meets them, generated from the input, and the
// searches of the commands on it, each held to the plain walk's result and records.
void meetingWalks(D88Image& image, const uint8_t* data, size_t size) {
  std::seed_seq seed(data, data + size);
  std::mt19937 random(seed);
  const support::Overlap overlap = support::overlappingImage(random);
  if (!image.open(fuzz::writeImage(overlap.image.data(), overlap.image.size()).c_str())) {
    fail("a regular file did not open");
  }
  ReferenceReader reference(overlap.image);
  image.setSectorRange(1, 16);
  support::overlapSearches(
      random,
      [&](int d) {
        if (image.selectDisk(d) != reference.selectDisk(d)) fail("selections differ");
      },
      [&](int t, int C, int H, int R, int N) {
        const image::engine::ReaderCounters before = image::engine::Probe::counters(image);
        same(image, reference, support::kOverlapRecordData, [&](auto& reader, unsigned char* b) {
          return reader.readSector(t, C, H, R, N, b, support::kOverlapRecordData);
        });
        keepsTheBound(image::engine::Probe::counters(image).since(before),
                      reference.lastExamined());
      },
      [&](int t) {
        same(image, reference, 256,
             [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, 256); });
      });
}

// Chains of records expanded from a few bytes of the input: each shape says how long a chain is
// (up to 65,535 records), which keys its records hold (the track's own sector numbers, one key
// alike, every key different, or usual keys of no sector), the count they claim and their data;
// the shapes repeat until the chains hold more records than the product's pool, and every track
// starts at a chain of its own, a few records in. The commands' runs and listings of a few tracks
// go through both readers, every search held to the bound: the pool fills, walks go on beyond it,
// it starts over, and long segments are looked up, in seconds.
void expandedChains(D88Image& image, ArgumentSource& in) {
  constexpr int32_t kRecords =
      image::engine::RecordChains::kCapacity + image::engine::RecordChains::kCapacity / 8;
  constexpr int32_t kShapes = 8;
  constexpr int32_t kTracks = 24;  // of the disk, walked
  struct Shape {
    int32_t records, keys, count, data;
  };
  std::vector<Shape> shapes;
  for (int32_t n = 0; n < kShapes && !in.empty(); ++n) {
    const int32_t counts[] = {0xFFFF, 16, 0, in.inRange(1, 0xFFFF)};
    shapes.push_back(Shape{in.inRange(1, 0xFFFF), in.inRange(0, 3), counts[in.inRange(0, 3)],
                           in.flag() ? 16 : 0});
  }
  if (shapes.empty()) return;
  std::vector<uint8_t> bytes(image::D88DiskHeader::kSize, 0);
  std::vector<int64_t> chainStarts;
  int32_t records = 0;
  for (size_t n = 0; records < kRecords; ++n) {
    const Shape& shape = shapes[n % shapes.size()];
    chainStarts.push_back(static_cast<int64_t>(bytes.size()));
    const auto track = static_cast<uint8_t>(n % kTracks);
    for (int32_t k = 0; k < shape.records; ++k, ++records) {
      uint8_t id[4] = {static_cast<uint8_t>(track / 2), static_cast<uint8_t>(track % 2),
                       static_cast<uint8_t>(k % 16 + 1), 1};
      if (shape.keys == 1) std::fill(id, id + 4, 0xFF);
      if (shape.keys == 2) {
        id[0] = static_cast<uint8_t>(k);
        id[1] = static_cast<uint8_t>(k >> 8);
        id[2] = static_cast<uint8_t>(n);
        id[3] = 0x7F;
      }
      if (shape.keys == 3) id[3] = 0;
      const uint8_t header[image::D88SectorHeader::kSize] = {id[0],
                                                             id[1],
                                                             id[2],
                                                             id[3],
                                                             static_cast<uint8_t>(shape.count),
                                                             static_cast<uint8_t>(shape.count >> 8),
                                                             0,
                                                             0,
                                                             0,
                                                             0,
                                                             0,
                                                             0,
                                                             0,
                                                             0,
                                                             static_cast<uint8_t>(shape.data),
                                                             0};
      bytes.insert(bytes.end(), header, header + sizeof header);
      bytes.insert(bytes.end(), static_cast<size_t>(shape.data), static_cast<uint8_t>(k));
    }
  }
  auto putLe32 = [&bytes](size_t at, int64_t value) {
    for (int32_t b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
  };
  for (int32_t t = 0; t < kTracks; ++t) {
    const int64_t chain = chainStarts[static_cast<size_t>(t * 7) % chainStarts.size()];
    putLe32(image::D88DiskHeader::kTrackTableOffset + 4 * static_cast<size_t>(t),
            chain + image::D88SectorHeader::kSize * in.inRange(0, 3));
  }
  putLe32(image::D88DiskHeader::kDiskSizeOffset, static_cast<int64_t>(bytes.size()));
  if (!image.open(fuzz::writeImage(bytes.data(), bytes.size()).c_str())) {
    fail("a regular file did not open");
  }
  ReferenceReader reference(bytes);
  if (image.selectDisk(0) != reference.selectDisk(0)) fail("selections differ");
  image.setSectorRange(1, 16);
  reference.setSectorRange(1, 16);
  constexpr int32_t kRun = 16 * 256;
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (int32_t t = 0; t < kTracks; ++t) {
      const image::engine::ReaderCounters before = image::engine::Probe::counters(image);
      same(image, reference, 256, [&](auto& reader, unsigned char* b) {
        return reader.readSector(t, t / 2, t % 2, 1 + pass * 8, 1, b, 256);
      });
      keepsTheBound(image::engine::Probe::counters(image).since(before), reference.lastExamined());
      same(image, reference, kRun, [&](auto& reader, unsigned char* b) {
        return reader.readSectors(t, t / 2, t % 2, 1, 1, b, kRun);
      });
      same(image, reference, 256,
           [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, 256); });
    }
  }
}

// Calls drawn from the input, on disk 0 first.
void drawnCalls(D88Image& image, ReferenceReader& reference, ArgumentSource& in) {
  if (image.selectDisk(0) != reference.selectDisk(0)) fail("selections differ");
  sameDisk(image, reference);
  for (int call = 0; call < kCalls && !in.empty(); ++call) {
    const int32_t t = trackIndex(in);
    int32_t C = idValue(in, 255), H = idValue(in, 255), R = idValue(in, 255);
    int32_t N = -1;
    // Most calls ask for an ID that the plain walk lists on the track, so that they find data.
    if (in.inRange(0, 3) != 0) {
      unsigned char ids[64 * 4];
      const int32_t listed = reference.readSectorIds(t, ids, sizeof ids) / 4;
      if (listed > 0) {
        const unsigned char* id = ids + 4 * in.inRange(0, listed - 1);
        C = id[0];
        H = id[1];
        R = id[2];
        N = id[3];
      }
    }
    switch (in.inRange(0, 6)) {
      case 0: {
        if (N < 0) N = idValue(in, 8);
        const int32_t limit = byteCount(in);
        same(image, reference, limit, [&](auto& reader, unsigned char* b) {
          return reader.readSector(t, C, H, R, N, b, limit);
        });
        break;
      }
      case 1:
      case 2: {
        if (N < 0) N = idValue(in, 24);
        const int32_t length = byteCount(in);
        same(image, reference, length, [&](auto& reader, unsigned char* b) {
          return reader.readSectors(t, C, H, R, N, b, length);
        });
        break;
      }
      case 3: {
        const int32_t length = byteCount(in);
        same(image, reference, length,
             [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, length); });
        break;
      }
      case 4:
        sameIds(image, reference, t);
        break;
      case 5: {
        const int32_t first = idValue(in, 20), last = idValue(in, 20);
        image.setSectorRange(first, last);
        reference.setSectorRange(first, last);
        break;
      }
      default: {
        const int32_t index = in.inRange(-1, image.diskCount());
        if (image.selectDisk(index) != reference.selectDisk(index)) fail("selections differ");
        sameDisk(image, reference);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One reader of each kind of limits for every input: what it kept must not outlive a file.
  static D88Image product;
  D88Image& smallest = fuzz::smallestReader();
  ArgumentSource in(data, size);
  D88Image& image = in.flag() ? smallest : product;
  enum Way { kCommandCalls, kMeetingWalks, kDrawnCalls, kExpandedChains };
  const int32_t way = in.inRange(kCommandCalls, kExpandedChains);
  if (way == kMeetingWalks) {
    meetingWalks(image, data, size);
    return 0;
  }
  if (way == kExpandedChains) {
    expandedChains(image, in);
    return 0;
  }
  if (!image.open(fuzz::writeImage(data, size).c_str())) fail("a regular file did not open");
  ReferenceReader reference(std::vector<uint8_t>(data, data + size));
  if (image.diskCount() != reference.diskCount()) fail("the disk counts differ");

  image.setSectorRange(1, 16);
  reference.setSectorRange(1, 16);
  const image::engine::ReaderCounters before = image::engine::Probe::counters(image);
  const int64_t plainBefore = reference.examinedSoFar();
  if (way == kCommandCalls) {
    commandCalls(image, reference);
  } else {
    drawnCalls(image, reference, in);
  }
  examinedNoMore(image, reference, before, plainBefore);
  return 0;
}
