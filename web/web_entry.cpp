// What the page's script calls in the WebAssembly: d88 info --json of an image in the page's
// memory file system, d88 extract of it into a folder there, and of what d88 extract wrote a zip
// or a file's text; and the names and patterns of the page as the programs show and match them.
// Bytes and progress go back to the script through the functions below.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "disk_map.h"
#include "extract_command.h"
#include "file_text.h"
#include "folder_zip.h"
#include "image_folder.h"
#include "info_command.h"
#include "name_pattern.h"
#include "name_text.h"
#include "tree_entries.h"
#include "zip_writer.h"

// Hands the script the next bytes of what it asked for; it copies them.
EM_JS(void, d88TakeBytes, (const unsigned char* bytes, int count),
      { Module.d88TakeBytes(HEAPU8.subarray(bytes, bytes + count)); });
// Tells the script how far a zip has come: the files done.
EM_JS(void, d88Progress, (int done), { Module.d88Progress(done); });

namespace {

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

void progress(int32_t done) { d88Progress(done); }

// As many names as a zip holds, each a mark in a filter's answer.
constexpr int32_t kMostFiltered = web::ZipWriter::kMostFiles;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" {

// Writes d88 info --json of the image at path to standard output, for the script to read;
// returns its exit status. Every disk is read as its own file system.
EMSCRIPTEN_KEEPALIVE int d88Info(const char* path) {
  char info[] = "info";
  char json[] = "--json";
  char* argv[] = {info, json, const_cast<char*>(path), nullptr};
  const int status = d88::info::runInfo(3, argv, false);
  std::fflush(stdout);
  return status;
}

// Runs d88 extract -q -C folder on the image at path, which makes the folder; its problems go to
// standard error, which the script keeps. Returns its exit status.
EMSCRIPTEN_KEEPALIVE int d88Extract(const char* path, const char* folder) {
  char extract[] = "extract";
  char quiet[] = "-q";
  char into[] = "-C";
  char* argv[] = {extract, quiet, into, const_cast<char*>(folder), const_cast<char*>(path),
                  nullptr};
  const int status = d88::extract::runExtract(5, argv, false);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// Writes the map of disk `disk` of the image at path to standard output, for the script to read;
// returns 1, or 0 where the image does not open or holds no such disk.
EMSCRIPTEN_KEEPALIVE int d88DiskMap(const char* path, int disk) {
  static image::D88Image reader;
  static web::MapStorage storage;
  reader.keepListingSurveys(true);
  const bool written = reader.open(path) && web::writeDiskMap(reader, disk, storage, stdout);
  std::fflush(stdout);
  reader.open();
  return written ? 1 : 0;
}

// The name of the folder d88 extract makes for an image of this file name.
EMSCRIPTEN_KEEPALIVE const char* d88FolderName(const char* name) {
  static char path[d88::kFolderPathCapacity];
  return d88::folderNamedAfterImage(name, path) ? path : "image_files";
}

// Hands the script a zip of what d88 extract wrote into folder, under top/, with problems as
// top/PROBLEMS.txt where there are any, and the zip's comment; returns the files in it, or -1
// where one could not be added.
EMSCRIPTEN_KEEPALIVE int d88Zip(const char* folder, const char* top, const char* problems,
                                const char* comment) {
  zip.start(takeBytes, nullptr);
  const int32_t files = web::zipFolder(folder, top, problems, zip, progress);
  zip.finish(comment);
  handOnPart();
  return files;
}

// Hands the script the text of the file at path, as a person reads it; returns 1, or 0 where it
// cannot be read.
EMSCRIPTEN_KEEPALIVE int d88Text(const char* path) {
  int32_t size = 0;
  const unsigned char* bytes = web::readWrittenFile(path, size);
  if (bytes == nullptr) return 0;
  web::fileText(bytes, size, takeBytes, nullptr);
  handOnPart();
  return 1;
}

// A name, given by its bytes in hex as d88 info --json gives them, as the programs show it.
EMSCRIPTEN_KEEPALIVE const char* d88ShownName(const char* hexBytes) {
  static char name[d88::kLongestName + 1];
  static d88::ShownName shown;
  int32_t length = 0;
  for (; length < d88::kLongestName && hexBytes[0] != '\0' && hexBytes[1] != '\0'; hexBytes += 2) {
    const int high = hexDigit(hexBytes[0]);
    const int low = hexDigit(hexBytes[1]);
    if (high < 0 || low < 0) break;
    name[length++] = static_cast<char>(high * 16 + low);
  }
  name[length] = '\0';
  shown = d88::showName(name, d88::NameStyle::Decoded);
  return shown.text;
}

// A name of a tree, as d88 info --json gives it in UTF-8, as the programs show it: its control
// bytes as \xNN.
EMSCRIPTEN_KEEPALIVE const char* d88ShownText(const char* utf8) {
  static char shown[4 * d88::kTreePathCapacity + 1];
  shown[d88::appendShownText(utf8, shown, 0, sizeof shown)] = '\0';
  return shown;
}

// Which of texts, one a line, the pattern matches, as d88 extract's patterns do with -i: a
// "1" or "0" for each.
EMSCRIPTEN_KEEPALIVE const char* d88Filter(const char* pattern, char* texts) {
  static char marks[kMostFiltered + 1];
  int32_t count = 0;
  for (char* text = texts; count < kMostFiltered;) {
    char* end = std::strchr(text, '\n');
    if (end != nullptr) *end = '\0';
    marks[count++] = d88::extract::matchesPattern(pattern, text, true) ? '1' : '0';
    if (end == nullptr) break;
    text = end + 1;
  }
  marks[count] = '\0';
  return marks;
}

}  // extern "C"
