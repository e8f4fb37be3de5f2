// Fuzzes both commands over the same walk: arbitrary bytes as an image, d88extract with the
// listing to a null stream and the files extracted into a scratch directory, then d88info on the
// same image. After d88extract every entry there must be a plain file of at most 65,534 bytes,
// of the size the companion's survey gives its name (the bytes readable of the last entry of
// that name that is written), with no other file, and the image unchanged; d88info must write
// nothing at all; and nothing beside the scratch directory may change.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disk_survey.h"
#include "fuzz_input.h"
#include "info_command.h"
#include "main_routine.h"

namespace {

using d88fuzz::fail;

constexpr off_t kLargestHostFile = 65534;

std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) fail("cannot list a directory");
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(listing);
  return names;
}

const std::string& extractionDirectory() {
  static const std::string directory = [] {
    const std::string path = d88fuzz::scratchRoot() + "/out";
    if (::mkdir(path.c_str(), 0700) != 0) fail("cannot make the extraction directory");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence the listing");
    return path;
  }();
  return directory;
}

// Runs a command inside the extraction directory and comes back, so that the fuzzer's own
// relative paths (corpus, artifacts) keep their meaning.
template <typename Command>
int runInside(const std::string& directory, Command command) {
  static const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || ::chdir(directory.c_str()) != 0) fail("cannot enter the extraction directory");
  const int status = command();
  if (::fchdir(home) != 0) fail("cannot leave the extraction directory");
  return status;
}

// The size each host file must have after d88extract ran, by the survey the companion makes of
// the same image over the same walk: of entries with one name the later written one wins, and an
// entry that is unreadable or whose name is refused writes nothing.
std::map<std::string, off_t> expectedFiles(const std::string& imagePath) {
  static d88::D88Image reader;
  static tool::DiskSurvey survey;
  std::map<std::string, off_t> files;
  if (!reader.open(imagePath.c_str())) fail("the image did not open for the survey");
  for (int32_t index = 0; index < reader.diskCount(); ++index) {
    tool::surveyDisk(reader, index, survey);
    for (int32_t j = 0; j < survey.fileCount; ++j) {
      const tool::FileSurvey& file = survey.files[j];
      if (file.status == tool::FileStatus::Ok || file.status == tool::FileStatus::Short) {
        files[file.hostName] = file.bytesReadable;
      }
    }
  }
  reader.open();
  return files;
}

void checkAndEmpty(const std::string& directory, const std::map<std::string, off_t>& expected) {
  const std::set<std::string> names = entriesOf(directory);
  if (names.size() != expected.size()) fail("d88extract wrote other files than the survey says");
  for (const std::string& name : names) {
    const std::string path = directory + "/" + name;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) fail("an extracted entry vanished");
    if (!S_ISREG(status.st_mode)) fail("an extracted entry is not a regular file");
    if (status.st_size > kLargestHostFile) fail("an extracted file is larger than 65,534 bytes");
    const auto sized = expected.find(name);
    if (sized == expected.end()) fail("d88extract wrote a file the survey does not list");
    if (status.st_size != sized->second) fail("a file's size differs from the bytes readable");
    if (::unlink(path.c_str()) != 0) fail("cannot remove an extracted file");
  }
}

// Whether the image file still holds the input's bytes.
bool imageUnchanged(const std::string& imagePath, const uint8_t* data, size_t size) {
  std::FILE* image = std::fopen(imagePath.c_str(), "rb");
  if (image == nullptr) return false;
  std::vector<uint8_t> bytes(size + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), image);
  std::fclose(image);
  return got == size && std::equal(data, data + size, bytes.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& directory = extractionDirectory();
  std::string imagePath = d88fuzz::writeImage(data, size);
  const std::set<std::string> before = entriesOf(d88fuzz::scratchRoot());

  char program[] = "d88extract";
  char* argv[] = {program, imagePath.data(), nullptr};
  const int status =
      runInside(directory, [&] { return tool::runMain(2, argv, tool::ListingEnd::Flush); });
  if (status != 0 && status != 2) fail("an image that opens did not run to the end");
  if (entriesOf(d88fuzz::scratchRoot()) != before) fail("something beside the extraction changed");
  if (!imageUnchanged(imagePath, data, size)) fail("the extraction changed the image");
  checkAndEmpty(directory, expectedFiles(imagePath));

  // d88info over the same walk: as text, as JSON, and now and then with every track, which
  // costs more.
  char info[] = "d88info";
  char json[] = "--json";
  char sectors[] = "--sectors";
  char text[] = "--raw-names";
  char* infoArgv[] = {info, size % 2 == 0 ? json : text, size % 5 == 0 ? sectors : text,
                      imagePath.data(), nullptr};
  const int infoStatus = runInside(directory, [&] { return tool::runInfo(4, infoArgv, false); });
  if (infoStatus != status) fail("d88info and d88extract disagree on the status");
  if (!entriesOf(directory).empty()) fail("d88info wrote a file");
  if (entriesOf(d88fuzz::scratchRoot()) != before) fail("d88info changed something");
  return 0;
}
