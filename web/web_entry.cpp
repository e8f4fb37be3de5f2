// What the page's script calls in the WebAssembly: d88 info --json of an image in the page's
// memory file system, and its files as d88 extract writes them into a new folder, all of them as
// a zip or one alone. Bytes and progress go back to the script through the functions below.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "d88_image.h"
#include "info_command.h"
#include "new_folder_extraction.h"
#include "walk_buffers.h"
#include "zip_writer.h"

// Hands the script the next bytes of what it asked for; it copies them.
EM_JS(void, d88TakeBytes, (const unsigned char* bytes, int count),
      { Module.d88TakeBytes(HEAPU8.subarray(bytes, bytes + count)); });
// Tells the script how far a zip has come: files done of those listed.
EM_JS(void, d88Progress, (int done, int total), { Module.d88Progress(done, total); });

namespace {

// The run's reader and buffers, in static storage as in the programs.
image::D88Image reader;
walk::WalkBuffers buffers;
d88::NewFolderPaths paths;
web::ZipWriter zip;

// The archive's small pieces, headers and names, gathered into parts of up to 1 MiB, so that the
// script copies few parts; a file's bytes larger than that go as they are.
constexpr int32_t kPartCapacity = 1 << 20;
unsigned char part[kPartCapacity];
int32_t partLength = 0;

void handOnPart() {
  if (partLength > 0) d88TakeBytes(part, partLength);
  partLength = 0;
}

void takeBytes(const unsigned char* bytes, int32_t count, void*) {
  if (partLength + count > kPartCapacity) handOnPart();
  if (count > kPartCapacity) {
    d88TakeBytes(bytes, count);
    return;
  }
  std::memcpy(part + partLength, bytes, static_cast<size_t>(count));
  partLength += count;
}

// Every file into the archive, saying how far it came.
class ZipSink final : public web::FileSink {
 public:
  explicit ZipSink(int total) : total_(total) { zip.start(takeBytes, nullptr); }
  bool take(const web::ExtractedFile& file) override {
    if (!zip.add(file.path, file.bytes, file.size)) return false;
    d88Progress(++done_, total_);
    return true;
  }

 private:
  int total_;
  int done_ = 0;
};

// The bytes of one file, found by its place in the listing.
class OneFile final : public web::FileSink {
 public:
  OneFile(int disk, int file) : disk_(disk), file_(file) {}
  bool take(const web::ExtractedFile& file) override {
    if (file.disk != disk_ || file.file != file_) return true;
    d88TakeBytes(file.bytes, file.size);
    found_ = true;
    return false;
  }
  bool found() const { return found_; }

 private:
  int disk_;
  int file_;
  bool found_ = false;
};

}  // namespace

extern "C" {

// Writes d88 info --json of the image at path to standard output, for the script to read;
// returns its exit status. The page lists and zips the files of d88extract's file system, and
// reads every disk as that one.
EMSCRIPTEN_KEEPALIVE int d88Info(const char* path) {
  char info[] = "info";
  char json[] = "--json";
  char fileSystem[] = "--file-system=halftrack";
  char* argv[] = {info, json, fileSystem, const_cast<char*>(path), nullptr};
  const int status = d88::info::runInfo(4, argv, false);
  std::fflush(stdout);
  return status;
}

// Hands the script a zip of the files d88 extract writes of the image at path, of which total
// are listed; returns the files in it, or -1 where the image does not open.
EMSCRIPTEN_KEEPALIVE int d88Zip(const char* path, int total) {
  if (!reader.open(path)) return -1;
  ZipSink sink(total);
  const int32_t files = web::extractIntoNewFolder(reader, buffers, paths, sink);
  zip.finish();
  handOnPart();
  reader.open();
  return files;
}

// Hands the script the bytes of file `file` of disk `disk`, as d88 extract writes it; returns 1,
// or 0 where it writes no such file.
EMSCRIPTEN_KEEPALIVE int d88File(const char* path, int disk, int file) {
  if (!reader.open(path)) return 0;
  OneFile sink(disk, file);
  web::extractIntoNewFolder(reader, buffers, paths, sink);
  reader.open();
  return sink.found() ? 1 : 0;
}

}  // extern "C"
