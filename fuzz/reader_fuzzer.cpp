// Fuzzes the reader alone: arbitrary bytes as an image file, every disk selected, and every read
// called with arguments drawn from the input, through a reader of the product's limits or of the
// smallest. Checks what each result may be.
#include <cstdint>
#include <cstring>
#include <vector>

#include "argument_source.h"
#include "d88_image.h"
#include "fuzz_input.h"
#include "reader_arguments.h"
#include "search_bound.h"
#include "smallest_reader.h"

namespace {

using image::D88Image;
using fuzz::ArgumentSource;
using fuzz::byteCount;
using fuzz::fail;
using fuzz::idValue;
using fuzz::trackIndex;

constexpr int kCallsPerDisk = 24;

// A buffer of exactly the bytes a call may write, so that the sanitizer sees any write beyond.
std::vector<unsigned char> bufferFor(int32_t count) {
  return std::vector<unsigned char>(static_cast<size_t>(count > 0 ? count : 0));
}

void checkDisk(const D88Image& image) {
  if (image.mediaType() < -1 || image.mediaType() > 255) fail("media type out of range");
  if (std::strlen(image.diskName()) > 16) fail("disk name longer than 16 bytes");
}

void readSector(D88Image& image, ArgumentSource& in, int32_t t, int32_t C, int32_t H, int32_t R,
                int32_t N) {
  const int32_t limit = byteCount(in);
  std::vector<unsigned char> buffer = bufferFor(limit);
  const int32_t result = image.readSector(t, C, H, R, N, buffer.data(), limit);
  if (result < 0 || result > (limit > 0 ? limit : 0)) fail("readSector result out of range");
}

void readSectors(D88Image& image, ArgumentSource& in, int32_t t, int32_t C, int32_t H, int32_t R,
                 int32_t N) {
  const int32_t length = byteCount(in);
  std::vector<unsigned char> buffer = bufferFor(length);
  const int32_t result = image.readSectors(t, C, H, R, N, buffer.data(), length);
  if (result < 0 || result > (length > 0 ? length : 0)) fail("readSectors result out of range");
  if (N >= 0 && N <= 23 && result != length && result % (128 << N) != 0) {
    fail("a run cut short is not a whole number of chunks");
  }
}

void exercise(D88Image& image, ArgumentSource& in) {
  for (int call = 0; call < kCallsPerDisk && !in.empty(); ++call) {
    switch (in.inRange(0, 5)) {
      case 0:
        readSector(image, in, trackIndex(in), idValue(in, 255), idValue(in, 255), idValue(in, 255),
                   idValue(in, 8));
        break;
      case 1:
        readSectors(image, in, trackIndex(in), idValue(in, 255), idValue(in, 255), idValue(in, 255),
                    idValue(in, 24));
        break;
      case 2: {
        const int32_t length = byteCount(in);
        std::vector<unsigned char> buffer = bufferFor(length);
        const int32_t result = image.readSectorIds(trackIndex(in), buffer.data(), length);
        if (result < 0 || result % 4 != 0 || result > (length > 0 ? length : 0)) {
          fail("readSectorIds result out of range");
        }
        break;
      }
      case 3: {
        // Read a sector by an ID the track lists, so that searches find something.
        const int32_t t = trackIndex(in);
        unsigned char ids[64 * 4];
        const int32_t listed = image.readSectorIds(t, ids, sizeof ids) / 4;
        if (listed == 0) break;
        const unsigned char* id = ids + 4 * in.inRange(0, listed - 1);
        if (in.flag()) {
          readSector(image, in, t, id[0], id[1], id[2], id[3]);
        } else {
          readSectors(image, in, t, id[0], id[1], id[2], id[3]);
        }
        break;
      }
      case 4:
        image.setSectorRange(idValue(in, 20), idValue(in, 20));
        break;
      default:
        image.selectDisk(in.inRange(-1, image.diskCount()));
        checkDisk(image);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One reader of each kind of limits for every input, so that reopening is exercised too.
  static D88Image product;
  D88Image& smallest = fuzz::smallestReader();
  ArgumentSource in(data, size);
  D88Image& image = in.flag() ? smallest : product;
  if (!image.open(fuzz::writeImage(data, size).c_str())) fail("a regular file did not open");
  if (image.diskCount() < 0 || image.diskCount() > 64) fail("disk count out of range");

  image.setSectorRange(1, 16);
  for (int32_t disk = 0; disk < image.diskCount(); ++disk) {
    if (!image.selectDisk(disk)) fail("a disk found by the scan could not be selected");
    checkDisk(image);
    exercise(image, in);
  }
  if (in.flag()) image.open();
  return 0;
}
