// Fuzzes the reader against the plain walk from the first record: the same calls through the
// reader with everything it notes and through the reference that remembers nothing; the reader
// has the product's limits or the smallest. The input chooses one of three ways:
// - its bytes as an image, and the calls the commands make, in their order: every disk's
//   directory, every entry's first sector and run, every track's sectors and listing;
// - a seed of the generator of tracks whose walks meet where others went before, searched as
//   the commands search;
// - its bytes as an image, and calls drawn from its end. Most ask for IDs the plain walk lists,
//   so that they deliver data, and the disk shown after each selection and the headers listed of
//   a track are compared too.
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

namespace {

using image::D88Image;
using fuzz::ArgumentSource;
using fuzz::byteCount;
using fuzz::fail;
using fuzz::idValue;
using fuzz::trackIndex;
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
                    const image::ReaderCounters& before, int64_t plainBefore) {
  const int64_t examined = image.counters().since(before).recordsExamined;
  if (examined > reference.examinedSoFar() - plainBefore) {
    fail("the reader examined records the plain walk does not examine");
  }
}

// One search cost what the reader's bound allows, against the plain walk's records examined.
void keepsTheBound(const image::ReaderCounters& cost, int64_t plain) {
  if (const char* broken = image::searchBoundBroken(cost, plain)) fail(broken);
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
        const image::ReaderCounters before = image.counters();
        same(image, reference, support::kOverlapRecordData, [&](auto& reader, unsigned char* b) {
          return reader.readSector(t, C, H, R, N, b, support::kOverlapRecordData);
        });
        keepsTheBound(image.counters().since(before), reference.lastExamined());
      },
      [&](int t) {
        same(image, reference, 256,
             [&](auto& reader, unsigned char* b) { return reader.readSectorIds(t, b, 256); });
      });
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
  // The smallest make a small input fill the pool, split the indexes and span the windows.
  static D88Image product;
  static D88Image smallest(image::ReaderLimits::smallest());
  ArgumentSource in(data, size);
  D88Image& image = in.flag() ? smallest : product;
  enum Way { kCommandCalls, kMeetingWalks, kDrawnCalls };
  const int32_t way = in.inRange(kCommandCalls, kDrawnCalls);
  if (way == kMeetingWalks) {
    meetingWalks(image, data, size);
    return 0;
  }
  if (!image.open(fuzz::writeImage(data, size).c_str())) fail("a regular file did not open");
  ReferenceReader reference(std::vector<uint8_t>(data, data + size));
  if (image.diskCount() != reference.diskCount()) fail("the disk counts differ");

  image.setSectorRange(1, 16);
  reference.setSectorRange(1, 16);
  const image::ReaderCounters before = image.counters();
  const int64_t plainBefore = reference.examinedSoFar();
  if (way == kCommandCalls) {
    commandCalls(image, reference);
  } else {
    drawnCalls(image, reference, in);
  }
  examinedNoMore(image, reference, before, plainBefore);
  return 0;
}
