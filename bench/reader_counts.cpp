// What the reader's searches cost on an image, by its own counters, against the plain walk from
// each track's first record: the directory of every disk and every listed file's run, as
// d88extract reads them. Prints the searches, the records the reader examined and took one at a
// time, its steps, the bytes it read, and the records the plain walks examine; the plain walks
// stop counting past a budget, as they would take minutes on the kinds built against them.
//   reader_counts IMAGE
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "d88_image.h"
#include "file_system_walk.h"
#include "plain_runs.h"
#include "reference_reader.h"
#include "search_bound.h"

namespace {

constexpr int64_t kPlainBudget = 400'000'000;  // records, about a second

// The records the plain walks examine for the same runs, or -1 past the budget.
int64_t plainExamined(const std::vector<uint8_t>& bytes) {
  support::ReferenceReader plain(bytes);
  bool over = false;
  bench::plainRuns(
      plain, [](const unsigned char*, int32_t) {},
      [&] {
        over = plain.examinedSoFar() > kPlainBudget;
        return !over;
      });
  return over ? -1 : plain.examinedSoFar();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reader_counts IMAGE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  static image::D88Image reader;
  static walk::WalkBuffers buffers;
  if (!reader.open(argv[1])) return 1;
  for (int32_t d = 0; d < reader.diskCount(); ++d) {
    reader.selectDisk(d);
    reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
    walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
      walk::readFileRun(reader, entry, buffers);
    });
  }
  const image::engine::ReaderCounters c = image::engine::Probe::counters(reader);
  const int64_t plain = plainExamined(bytes);
  std::printf("searches %" PRId64 " (answered again %" PRId64 "), examined %" PRId64
              " (decoded %" PRId64 ", segments entered %" PRId64 ", lookups %" PRId64
              ", starts over %" PRId64 ", layings %" PRId64 " of %" PRId64
              " records), steps %" PRId64 ", bytes read %" PRId64 "; plain walks ",
              c.searches, c.answersReused, c.recordsExamined, c.headersDecoded, c.segmentsEntered,
              c.lookups, c.startsOver, c.relays, c.recordsRelaid, c.steps(), c.bytesRead);
  if (plain < 0) {
    std::printf("over %" PRId64 "\n", kPlainBudget);
    return 0;
  }
  const char* broken = image::engine::commandBoundBroken(c, plain);
  std::printf("%" PRId64 "; bound %s\n", plain, broken == nullptr ? "kept" : broken);
  return 0;
}
