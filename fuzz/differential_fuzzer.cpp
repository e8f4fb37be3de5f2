// Fuzzes the reader against the plain walk from the first record: arbitrary bytes as an image,
// and the same calls, drawn from the input, through the reader with everything it notes and
// through the reference that remembers nothing; the reader has the product's limits or the
// smallest. Any difference in a result or in the bytes
// delivered stops the target.
#include <cstdint>
#include <cstring>
#include <vector>

#include "argument_source.h"
#include "d88_image.h"
#include "fuzz_input.h"
#include "reader_arguments.h"
#include "reference_reader.h"

namespace {

using d88::D88Image;
using d88fuzz::ArgumentSource;
using d88fuzz::byteCount;
using d88fuzz::fail;
using d88fuzz::idValue;
using d88fuzz::trackIndex;
using d88test::ReferenceReader;

constexpr int kCalls = 64;
constexpr unsigned char kUntouched = 0xEE;

// Runs one call through both readers, each into its own buffer of exactly count bytes.
template <typename Call>
void same(D88Image& image, const ReferenceReader& reference, int32_t count, Call call) {
  const auto size = static_cast<size_t>(count > 0 ? count : 0);
  std::vector<unsigned char> fromImage(size, kUntouched);
  std::vector<unsigned char> fromReference(size, kUntouched);
  if (call(image, fromImage.data()) != call(reference, fromReference.data())) {
    fail("the reader's result differs from the plain walk's");
  }
  if (fromImage != fromReference) fail("the reader's bytes differ from the plain walk's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One reader of each kind of limits for every input: what it noted must not outlive a file.
  // The smallest make a small input fill the table, split the index and span the windows.
  static D88Image product;
  static D88Image smallest(d88::ReaderLimits::smallest());
  ArgumentSource in(data, size);
  D88Image& image = in.flag() ? smallest : product;
  if (!image.open(d88fuzz::writeImage(data, size).c_str())) fail("a regular file did not open");
  ReferenceReader reference(std::vector<uint8_t>(data, data + size));
  if (image.diskCount() != reference.diskCount()) fail("the disk counts differ");

  image.setSectorRange(1, 16);
  reference.setSectorRange(1, 16);
  if (image.selectDisk(0) != reference.selectDisk(0)) fail("selections differ");
  for (int call = 0; call < kCalls && !in.empty(); ++call) {
    const int32_t t = trackIndex(in);
    const int32_t C = idValue(in, 255), H = idValue(in, 255), R = idValue(in, 255);
    switch (in.inRange(0, 5)) {
      case 0: {
        const int32_t N = idValue(in, 8), limit = byteCount(in);
        same(image, reference, limit, [&](auto& reader, unsigned char* b) {
          return reader.readSector(t, C, H, R, N, b, limit);
        });
        break;
      }
      case 1:
      case 2: {
        const int32_t N = idValue(in, 24), length = byteCount(in);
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
      case 4: {
        const int32_t first = idValue(in, 20), last = idValue(in, 20);
        image.setSectorRange(first, last);
        reference.setSectorRange(first, last);
        break;
      }
      default: {
        const int32_t index = in.inRange(-1, image.diskCount());
        if (image.selectDisk(index) != reference.selectDisk(index)) fail("selections differ");
        break;
      }
    }
  }
  return 0;
}
