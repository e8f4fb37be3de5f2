// Fuzzes the commands over the same walk: arbitrary bytes as an image, d88extract with the
// listing to a null stream and the files extracted into a scratch directory, then d88 info and
// d88 extract on the same image. After d88extract every entry there must be a plain file of at
// most 65,534 bytes, of the size the companion's survey gives its name (the bytes readable of
// the last entry of that name that is written), with no other file, and the image unchanged;
// d88 info must write nothing at all; d88 extract must write one plain file for every entry
// that can be read, of its bytes readable, into a fresh folder, or beside the neighbours leave
// them as they are, and never leave a temporary file; and nothing beside the scratch directory
// may change. What the programs write is read against the plain reading of the input's bytes:
// the bytes of every file, the JSON report, and the names d88 extract writes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disk_file_system.h"
#include "disk_survey.h"
#include "extract_command.h"
#include "fuzz_input.h"
#include "host_name.h"
#include "image_judgement.h"
#include "image_warnings.h"
#include "info_command.h"
#include "json_value.h"
#include "main_routine.h"
#include "reference_extraction.h"
#include "reference_reader.h"
#include "tool_state.h"
#include "walk_buffers.h"
#include "written_name.h"

namespace {

using fuzz::fail;

constexpr off_t kLargestHostFile = 65534;
// The largest input on which d88 info lists every track.
constexpr size_t kLargestTrackListingInput = 128 * 1024;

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

// What stands in the extraction directory under names an input can spell, and must stay as it
// is: a symbolic link to a file outside, a directory, a FIFO and a hard link to the image.
const char* const kNeighbours[] = {"LINK", "DIR", "FIFO", "IMAGE"};
constexpr const char* kOutsideContents = "keep";

bool isNeighbour(const std::string& name) {
  for (const char* neighbour : kNeighbours) {
    if (name == neighbour) return true;
  }
  return false;
}

// The entries of the extraction directory that a command made: all but the neighbours.
std::set<std::string> madeEntries(const std::string& directory) {
  std::set<std::string> names = entriesOf(directory);
  for (const char* neighbour : kNeighbours) names.erase(neighbour);
  return names;
}

std::string outsideFile() { return fuzz::scratchRoot() + "/outside"; }

const std::string& extractionDirectory(const std::string& imagePath) {
  static const std::string directory = [&] {
    const std::string path = fuzz::scratchRoot() + "/out";
    if (::mkdir(path.c_str(), 0700) != 0) fail("cannot make the extraction directory");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence the listing");
    std::FILE* outside = std::fopen(outsideFile().c_str(), "wb");
    if (outside == nullptr || std::fputs(kOutsideContents, outside) < 0 || std::fclose(outside)) {
      fail("cannot make the file outside");
    }
    if (::symlink(outsideFile().c_str(), (path + "/LINK").c_str()) != 0 ||
        ::mkdir((path + "/DIR").c_str(), 0700) != 0 || ::mkfifo((path + "/FIFO").c_str(), 0600) ||
        ::link(imagePath.c_str(), (path + "/IMAGE").c_str()) != 0) {
      fail("cannot place the neighbours");
    }
    return path;
  }();
  return directory;
}

// Whether the neighbours still stand as they were placed, and the file outside is unchanged.
bool neighboursUnchanged(const std::string& directory, const std::string& imagePath) {
  struct stat link, dir, fifo, image, original;
  if (::lstat((directory + "/LINK").c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
      ::lstat((directory + "/DIR").c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) ||
      ::lstat((directory + "/FIFO").c_str(), &fifo) != 0 || !S_ISFIFO(fifo.st_mode) ||
      ::lstat((directory + "/IMAGE").c_str(), &image) != 0 ||
      ::stat(imagePath.c_str(), &original) != 0 || image.st_ino != original.st_ino) {
    return false;
  }
  std::FILE* outside = std::fopen(outsideFile().c_str(), "rb");
  if (outside == nullptr) return false;
  char held[8] = {};
  const size_t got = std::fread(held, 1, sizeof held, outside);
  std::fclose(outside);
  return got == std::strlen(kOutsideContents) && std::strcmp(held, kOutsideContents) == 0;
}

// Runs a command inside the extraction directory and comes back, so that the fuzzer's own
// relative paths (corpus, artifacts) keep their meaning. The command's messages go to the null
// device, not to the fuzzer's log; the fuzzer's own reports still reach it.
template <typename Command>
int runInside(const std::string& directory, Command command) {
  static const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  static const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (home < 0 || ::chdir(directory.c_str()) != 0) fail("cannot enter the extraction directory");
  std::fflush(stderr);
  const int log = ::dup(STDERR_FILENO);
  if (log < 0 || nothing < 0 || ::dup2(nothing, STDERR_FILENO) < 0) fail("cannot quiet a command");
  const int status = command();
  std::fflush(stderr);
  if (::dup2(log, STDERR_FILENO) < 0 || ::close(log) != 0) fail("cannot restore the log");
  if (::fchdir(home) != 0) fail("cannot leave the extraction directory");
  return status;
}

// Now and then the run has a file size limit: a host file that reaches it keeps what was
// written, and the run ends with the write failure, as a write past the limit fails like any
// other write.
constexpr off_t kSmallFileSizeLimit = 300;

// Now and then no descriptor is left for a host file once the image is open: every file that
// would be written is not, and the run ends with the write failure.
void limitDescriptors(bool limited) {
  static rlimit original = [] {
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) fail("cannot read the descriptor limit");
    return limit;
  }();
  rlimit limit = original;
  if (limited) {
    // The lowest free descriptor is the one the image takes; none is left after it.
    const int free = ::dup(STDIN_FILENO);
    if (free < 0 || ::close(free) != 0) fail("cannot find a free descriptor");
    limit.rlim_cur = static_cast<rlim_t>(free) + 1;
  }
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) fail("cannot set the descriptor limit");
}

void limitFileSize(bool limited) {
  static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  if (!ignored) fail("cannot ignore the file size signal");
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) fail("cannot read the file size limit");
  limit.rlim_cur = limited ? static_cast<rlim_t>(kSmallFileSizeLimit) : limit.rlim_max;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail("cannot set the file size limit");
}

// The bytes of a file.
std::string fileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) fail("cannot read a file a command wrote");
  std::string bytes;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What d88extract must write, by the plain reading of the image's bytes, apart from the walk:
// of the entries whose run delivers something and whose name the host takes, the bytes of the
// last of each name; the neighbours' names are refused here.
std::map<std::string, std::string> referenceFiles(
    const std::vector<support::ReferenceEntry>& entries) {
  std::map<std::string, std::string> files;
  for (const support::ReferenceEntry& entry : entries) {
    if (entry.delivered == 0 || !host::isHostFileName(entry.hostName.c_str())) continue;
    if (!isNeighbour(entry.hostName)) files[entry.hostName] = textOf(entry.contents);
  }
  return files;
}

std::string writtenNameOf(const support::ReferenceEntry& entry) {
  return d88::writtenName(entry.hostName.c_str(), false, d88::HostRules::Posix).text;
}

// The entries d88 extract must write, by the same reading: every one whose run delivers
// something, up to the first disk the scan finds again, or of disk 0 alone, and where a
// pattern is given, only those written under it. Sets whole where every entry chosen so is
// read whole (and, for disk 0 alone, the image holds a disk).
std::vector<const support::ReferenceEntry*> referenceExtraction(
    const std::vector<support::ReferenceEntry>& entries, bool diskZeroOnly,
    const std::string* pattern, bool& whole) {
  std::vector<const support::ReferenceEntry*> written;
  std::set<int32_t> offsets;
  int32_t disk = -1;
  bool matched = false;  // some entry chosen was written under the pattern
  for (const support::ReferenceEntry& entry : entries) {
    if (entry.disk != disk) {
      disk = entry.disk;
      if (!offsets.insert(entry.diskOffset).second) break;
    }
    if (diskZeroOnly && entry.disk != 0) break;
    if (pattern != nullptr && writtenNameOf(entry) != *pattern) continue;
    matched = true;
    if (entry.delivered > 0) written.push_back(&entry);
    if (entry.delivered == 0 || !entry.whole) whole = false;
  }
  // A pattern that matches no entry ends the run with a failure.
  if (pattern != nullptr && !matched) whole = false;
  return written;
}

// Whether name is one d88 extract may write for one of the entries: its written name, or that
// with a suffix "_N".
bool writtenNameOfSome(const std::string& name,
                       const std::vector<const support::ReferenceEntry*>& entries) {
  for (const support::ReferenceEntry* entry : entries) {
    const std::string base = writtenNameOf(*entry);
    if (name == base) return true;
    if (name.size() > base.size() + 1 && name.compare(0, base.size() + 1, base + "_") == 0 &&
        name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// Whether a name d88 extract wrote keeps its rules, told apart from the code that makes it:
// UTF-8 text with no control byte, "%" only before two hex digits, neither "." nor "..", no
// dot at its end, and no device name, which gets a "_" in front.
bool followsTheNamingRules(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.back() == '.') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F || byte == '/') return false;
    if (byte == '%' &&
        (i + 2 >= name.size() || !std::isxdigit(name[i + 1]) || !std::isxdigit(name[i + 2]) ||
         std::islower(name[i + 1]) || std::islower(name[i + 2]))) {
      return false;
    }
    if (byte < 0x80) continue;
    // A UTF-8 character of two to four bytes.
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || byte > 0xF4 || i + length > name.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length - 1;
  }
  const std::string stem = name.substr(0, name.find('.'));
  std::string upper;
  for (const char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return false;
  }
  return !(upper.size() == 4 &&
           (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '1' && upper[3] <= '9');
}

// Whether the file is an image for the verbs: some disk of it is plausible, as d88 info judges
// it, or the plain reading delivers the first sector of some entry's run; else d88 extract takes
// the file for no image and makes nothing.
bool isAnImage(const std::string& imagePath, int64_t size,
               const std::vector<support::ReferenceEntry>& entries) {
  for (const support::ReferenceEntry& entry : entries) {
    if (entry.delivered > 0) return true;
  }
  static image::D88Image reader;
  if (!reader.open(imagePath.c_str())) fail("the image did not open for the check");
  bool plausible = false;
  d88::Warnings warnings;
  bool fat12 = false;
  for (int32_t index = 0; index < reader.diskCount(); ++index) {
    if (!reader.selectDisk(index)) continue;
    if (d88::checkDisk(reader, size, warnings)) plausible = true;
    if (file_systems::recogniseDisk(reader, {}).fileSystem == file_systems::FileSystem::Fat12) {
      fat12 = true;
    }
  }
  // A FAT12 file that can be written makes an image of a file whose disks are implausible: which
  // FAT12 files read is for the FAT12 target's plain reading to hold, so here the judgement the
  // verbs share says it.
  if (!plausible && fat12) {
    static walk::WalkBuffers judgementBuffers;
    static fat12::TreeBuffers judgementTree;
    plausible = d88::judgeImage(reader, judgementBuffers, judgementTree).isImage;
  }
  reader.open();
  return plausible;
}

// The buffers of the surveys' walks, apart from those of the programs the input runs.
walk::WalkBuffers surveyBuffers;
// The disks read as d88extract reads them, whatever else they hold.
constexpr file_systems::FileSystemChoice kHalfTrack{true, file_systems::FileSystem::HalfTrack};

// The size each host file must have after d88extract ran, by the survey the companion makes of
// the same image over the same walk: of entries with one name the later written one wins, and an
// entry that is unreadable or whose name is refused writes nothing. Sets neighbourNamed where an
// entry that would be written names a neighbour, which d88extract refuses here.
std::map<std::string, off_t> expectedFiles(const std::string& imagePath, bool& neighbourNamed) {
  neighbourNamed = false;
  static image::D88Image reader;
  static d88::info::DiskSurvey survey;
  std::map<std::string, off_t> files;
  if (!reader.open(imagePath.c_str())) fail("the image did not open for the survey");
  for (int32_t index = 0; index < reader.diskCount(); ++index) {
    d88::info::surveyDisk(reader, surveyBuffers, index, kHalfTrack, survey);
    for (int32_t j = 0; j < survey.fileCount; ++j) {
      const d88::info::FileSurvey& file = survey.files[j];
      if (file.status != d88::FileStatus::Ok && file.status != d88::FileStatus::Short) continue;
      if (!host::isHostFileName(file.hostName)) continue;
      if (isNeighbour(file.hostName)) {
        neighbourNamed = true;
      } else {
        files[file.hostName] = file.bytesReadable;
      }
    }
  }
  reader.open();
  return files;
}

// What d88 extract writes into a fresh folder, by the survey: a file of its bytes readable for
// every entry that can be read (no name is refused, none is lost), up to the first disk the
// scan finds again at the offset of an earlier one. Sets allWhole where every entry is whole.
std::multiset<off_t> expectedExtraction(const std::string& imagePath, bool& allWhole) {
  static image::D88Image reader;
  static d88::info::DiskSurvey survey;
  std::multiset<off_t> sizes;
  allWhole = true;
  if (!reader.open(imagePath.c_str())) fail("the image did not open for the survey");
  std::set<int32_t> offsets;
  for (int32_t index = 0; index < reader.diskCount(); ++index) {
    d88::info::surveyDisk(reader, surveyBuffers, index, kHalfTrack, survey);
    if (!offsets.insert(survey.offset).second) break;
    for (int32_t j = 0; j < survey.fileCount; ++j) {
      const d88::info::FileSurvey& file = survey.files[j];
      if (file.status == d88::FileStatus::Unreadable) {
        allWhole = false;
        continue;
      }
      if (file.bytesReadable != file.header.fileSize) allWhole = false;
      sizes.insert(file.bytesReadable);
    }
  }
  reader.open();
  return sizes;
}

// The sizes of the plain files under a folder and its disk folders; fails on anything else
// there, a temporary file above all. Empties the folder of what d88 extract made, leaving the
// neighbours where they stand there.
std::multiset<off_t> takeExtraction(const std::string& folder, bool topLevel, bool neighbours,
                                    std::multiset<std::string>* contents = nullptr,
                                    std::vector<std::string>* names = nullptr,
                                    std::map<std::string, off_t>* paths = nullptr,
                                    const std::string& under = "") {
  std::multiset<off_t> sizes;
  for (const std::string& name : neighbours ? madeEntries(folder) : entriesOf(folder)) {
    const std::string path = folder + "/" + name;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) fail("an extracted entry vanished");
    if (S_ISDIR(status.st_mode) && topLevel && name.rfind("disk", 0) == 0) {
      const std::multiset<off_t> inside =
          takeExtraction(path, false, false, contents, names, paths, name + "/");
      sizes.insert(inside.begin(), inside.end());
      if (::rmdir(path.c_str()) != 0) fail("cannot remove a disk folder");
      continue;
    }
    if (!S_ISREG(status.st_mode)) fail("d88 extract made something other than a plain file");
    // A temporary name is longer than any entry's name, which may itself end in ".part".
    if (name.rfind(".d88-", 0) == 0 && name.size() > 5 &&
        name.compare(name.size() - 5, 5, ".part") == 0) {
      fail("d88 extract left a temporary file");
    }
    sizes.insert(status.st_size);
    if (contents != nullptr) contents->insert(fileBytes(path));
    if (names != nullptr) names->push_back(name);
    if (paths != nullptr) (*paths)[under + name] = status.st_size;
    if (::unlink(path.c_str()) != 0) fail("cannot remove an extracted file");
  }
  return sizes;
}

// Checks the extraction against the survey, with host files cut at sizeLimit where one was set;
// returns whether some file was cut so.
bool checkAndEmpty(const std::string& directory, const std::map<std::string, off_t>& expected,
                   const std::map<std::string, std::string>& reference, off_t sizeLimit,
                   bool noDescriptors) {
  bool cut = false;
  const std::set<std::string> names = madeEntries(directory);
  if (noDescriptors) {
    if (!names.empty()) fail("a host file was written without a descriptor left for it");
    return !expected.empty();
  }
  if (names.size() != expected.size()) fail("d88extract wrote other files than the survey says");
  for (const std::string& name : names) {
    const std::string path = directory + "/" + name;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) fail("an extracted entry vanished");
    if (!S_ISREG(status.st_mode)) fail("an extracted entry is not a regular file");
    if (status.st_size > kLargestHostFile) fail("an extracted file is larger than 65,534 bytes");
    const auto sized = expected.find(name);
    if (sized == expected.end()) fail("d88extract wrote a file the survey does not list");
    cut = cut || sized->second > sizeLimit;
    if (status.st_size != std::min(sized->second, sizeLimit)) {
      fail("a file's size differs from the bytes readable");
    }
    const auto read = reference.find(name);
    if (read == reference.end()) fail("d88extract wrote a file the plain reading does not list");
    if (fileBytes(path) != read->second.substr(0, static_cast<size_t>(sizeLimit))) {
      fail("a file's bytes differ from those the plain reading takes along its run");
    }
    if (::unlink(path.c_str()) != 0) fail("cannot remove an extracted file");
  }
  return cut;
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

// Runs a command with its standard output into a file of the scratch directory, made once, and
// returns what it wrote there.
template <typename Command>
std::string capturedOutput(Command command, int& status) {
  static const int report =
      ::open((fuzz::scratchRoot() + "/report").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (report < 0 || ::ftruncate(report, 0) != 0 || ::lseek(report, 0, SEEK_SET) != 0) {
    fail("cannot make the file of a report");
  }
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  if (saved < 0 || ::dup2(report, STDOUT_FILENO) < 0) fail("cannot take standard output");
  // Each command meets the stream as a process starts with it: a write that failed under an
  // earlier input's file size limit leaves no error behind.
  std::clearerr(stdout);
  status = command();
  std::fflush(stdout);
  std::clearerr(stdout);
  if (::dup2(saved, STDOUT_FILENO) < 0 || ::close(saved) != 0) fail("cannot give it back");
  return fileBytes(fuzz::scratchRoot() + "/report");
}

std::string hexOf(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (const unsigned char byte : bytes) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// The path d88 info gives every file that d88 extract writes into a new folder, with its bytes
// readable: files that are unreadable or on a disk found again write nothing.
std::map<std::string, off_t> pathsOfReport(const std::string& directory, std::string& imagePath,
                                           bool flat, bool asD88extractReads = true) {
  char info[] = "info";
  char json[] = "--json";
  char flatPaths[] = "--flat";
  char halfTrack[] = "--file-system=halftrack";
  std::vector<char*> argv = {info, json};
  if (asD88extractReads) argv.push_back(halfTrack);
  if (flat) argv.push_back(flatPaths);
  argv.push_back(imagePath.data());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  int status = 0;
  const std::string report = capturedOutput(
      [&] {
        return runInside(directory, [&] { return d88::info::runInfo(argc, argv.data(), false); });
      },
      status);
  std::string error;
  const std::optional<support::JsonValue> parsed = support::parseJson(report, error);
  if (!parsed) fail("d88 info --json wrote no well-formed JSON");
  std::map<std::string, off_t> paths;
  for (const support::JsonValue& disk : (*parsed)["disks"].items) {
    for (const support::JsonValue& file : disk["files"].items) {
      if (file["status"].text == "unreadable" || file["kind"].text == "folder") continue;
      if (file["path"].kind != support::JsonValue::Kind::String) continue;
      if (!paths.emplace(file["path"].text, file["bytesReadable"].integer()).second) {
        fail("d88 info gives two files one path");
      }
    }
  }
  return paths;
}

// Whether some disk of the image holds a FAT12 volume.
bool holdsFat12(const std::string& imagePath) {
  static image::D88Image reader;
  bool found = false;
  if (!reader.open(imagePath.c_str())) return false;
  for (int32_t index = 0; index < reader.diskCount() && !found; ++index) {
    if (!reader.selectDisk(index)) continue;
    found = file_systems::recogniseDisk(reader, file_systems::FileSystemChoice()).volumeFound;
  }
  reader.open();
  return found;
}

// Where some disk holds FAT12, d88 extract reading each disk by what it shows writes into a
// fresh folder the paths d88 info gives, each with its bytes readable, in folders and plain
// files alone, and nothing outside the folder.
void checkTreeExtraction(const std::string& directory, std::string& imagePath) {
  if (!holdsFat12(imagePath)) return;
  const std::map<std::string, off_t> expected = pathsOfReport(directory, imagePath, false, false);
  char extract[] = "extract";
  char quiet[] = "-q";
  char into[] = "-C";
  char tree[] = "tree";
  char* argv[] = {extract, quiet, into, tree, imagePath.data(), nullptr};
  int status = 0;
  capturedOutput(
      [&] { return runInside(directory, [&] { return d88::extract::runExtract(5, argv, false); }); },
      status);
  if (status != 0 && status != 2) fail("d88 extract did not run to the end over FAT12");
  namespace fs = std::filesystem;
  const fs::path root = fs::path(directory) / tree;
  std::map<std::string, off_t> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (it->is_symlink()) fail("d88 extract made a link");
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) fail("d88 extract made something other than a plain file");
    found[fs::relative(it->path(), root).generic_string()] =
        static_cast<off_t>(it->file_size());
  }
  if (found != expected) fail("d88 extract wrote other FAT12 paths than d88 info gives");
  fs::remove_all(root, error);
  if (!madeEntries(directory).empty()) fail("d88 extract made something beside its folder");
}

// The JSON document of d88 info is well-formed, and says of every entry what the plain reading
// of the image takes: its name's bytes, its size and memory offset where some of its first
// sector was read (else null), and the bytes its run delivers.
void checkJsonReport(const std::string& document,
                     const std::vector<support::ReferenceEntry>& entries) {
  std::string error;
  const std::optional<support::JsonValue> parsed = support::parseJson(document, error);
  if (!parsed) fail("d88 info --json wrote no well-formed JSON");
  using Kind = support::JsonValue::Kind;
  size_t next = 0;
  for (const support::JsonValue& disk : (*parsed)["disks"].items) {
    for (const support::JsonValue& file : disk["files"].items) {
      if (next == entries.size()) fail("d88 info --json lists more files than the directories");
      const support::ReferenceEntry& entry = entries[next++];
      if (disk["index"].integer() != entry.disk || file["nameBytes"].text != hexOf(entry.hostName)) {
        fail("d88 info --json names another entry than the plain reading");
      }
      const bool known = entry.firstSectorBytes > 0;
      if ((file["size"].kind == Kind::Number) != known ||
          (known && (file["size"].integer() != entry.fileSize ||
                     file["memoryOffset"].integer() != entry.memoryOffset))) {
        fail("d88 info --json gives an entry another size or memory offset");
      }
      if (file["bytesReadable"].integer() != static_cast<int>(entry.contents.size())) {
        fail("d88 info --json gives an entry other bytes readable");
      }
    }
  }
  if (next != entries.size()) fail("d88 info --json lists fewer files than the directories");
}

// The text report says what the JSON report says: for every disk with a directory, its totals
// line counts its files, and the bytes readable and the sizes of those of known size.
void checkTextAgreesWithJson(const std::string& text, const std::string& document) {
  std::string error;
  const std::optional<support::JsonValue> parsed = support::parseJson(document, error);
  if (!parsed) fail("d88 info --json wrote no well-formed JSON");
  std::vector<std::string> expected;
  for (const support::JsonValue& disk : (*parsed)["disks"].items) {
    if (disk["directory"].text == "unreadable") continue;
    long long readable = 0, bytes = 0;
    for (const support::JsonValue& file : disk["files"].items) {
      if (file["size"].kind != support::JsonValue::Kind::Number) continue;
      readable += file["bytesReadable"].integer();
      bytes += file["size"].integer();
    }
    const size_t files = disk["files"].items.size();
    char line[96];
    std::snprintf(line, sizeof line, "  %zu file%s, %lld of %lld bytes readable", files,
                  files == 1 ? "" : "s", readable, bytes);
    expected.push_back(line);
  }
  std::vector<std::string> totals;
  for (size_t from = 0, to; (to = text.find('\n', from)) != std::string::npos; from = to + 1) {
    const std::string line = text.substr(from, to - from);
    // A totals line; a file's line starts with its name, never with a digit after two spaces.
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && std::isdigit(line[2]) &&
        line.find(" bytes readable") != std::string::npos) {
      totals.push_back(line.substr(0, line.find(" bytes readable") + 15));
    }
  }
  if (totals != expected) fail("d88 info's text and its JSON disagree on a disk's totals");
}

// d88extract's state for the runs of the inputs, one after another, as a process holds its one.
d88extract::ToolState tool;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string imagePath = fuzz::writeImage(data, size);
  const std::string& directory = extractionDirectory(imagePath);
  int unused = 0;
  capturedOutput([] { return 0; }, unused);  // the report's file stands before the run
  const std::set<std::string> before = entriesOf(fuzz::scratchRoot());
  const std::vector<support::ReferenceEntry> entries =
      support::referenceEntries(std::vector<uint8_t>(data, data + size));

  char program[] = "d88extract";
  char* argv[] = {program, imagePath.data(), nullptr};
  const bool sizeLimited = size % 7 == 3;
  const bool noDescriptors = size % 7 == 5;
  limitFileSize(sizeLimited);
  const int status = runInside(directory, [&] {
    tool.image.open();  // the image of the input before gives its descriptor back
    limitDescriptors(noDescriptors);
    const int ran = d88extract::runMain(tool, 2, argv, d88extract::ListingEnd::Flush);
    limitDescriptors(false);
    return ran;
  });
  limitFileSize(false);
  if (status != 0 && status != 2) fail("an image that opens did not run to the end");
  if (entriesOf(fuzz::scratchRoot()) != before) fail("something beside the extraction changed");
  if (!imageUnchanged(imagePath, data, size)) fail("the extraction changed the image");
  if (!neighboursUnchanged(directory, imagePath)) fail("the extraction changed a neighbour");
  bool neighbourNamed = false;
  const off_t sizeLimit = sizeLimited ? kSmallFileSizeLimit : kLargestHostFile;
  const bool cut = checkAndEmpty(directory, expectedFiles(imagePath, neighbourNamed),
                                 referenceFiles(entries), sizeLimit, noDescriptors);
  if ((neighbourNamed || cut) && status != 2) {
    fail("a file refused or cut here did not end with the failure");
  }

  // d88 info over the same walk: as text with names decoded in a UTF-8 locale or shown as bytes
  // in the C locale, with raw names, or as JSON; now and then with every track, which costs
  // more, so only on inputs small enough to stay well within the time an input may take.
  char info[] = "info";
  char json[] = "--json";
  char raw[] = "--raw-names";
  char sectors[] = "--sectors";
  char asD88extract[] = "--as-d88extract";
  std::vector<char*> infoArgv = {info, asD88extract};
  if (size % 3 == 0) infoArgv.push_back(json);
  if (size % 3 == 1) infoArgv.push_back(raw);
  if (size % 5 == 0 && size <= kLargestTrackListingInput) infoArgv.push_back(sectors);
  infoArgv.push_back(imagePath.data());
  const int infoArgc = static_cast<int>(infoArgv.size());
  infoArgv.push_back(nullptr);
  // The same as text, with names as bytes, made before the run gathers its operands in argv.
  char rawNames[] = "--raw-names";
  std::vector<char*> textArgv = infoArgv;
  if (size % 3 == 0) textArgv[2] = rawNames;
  std::setlocale(LC_CTYPE, size % 4 < 2 ? "C.UTF-8" : "C");
  int infoStatus = 0;
  const std::string report = capturedOutput(
      [&] {
        return runInside(directory,
                         [&] { return d88::info::runInfo(infoArgc, infoArgv.data(), false); });
      },
      infoStatus);
  if (size % 3 == 0) {
    checkJsonReport(report, entries);
    // The same as text, with names as bytes, on inputs small enough for a second run.
    if (size <= kLargestTrackListingInput) {
      int textStatus = 0;
      const std::string text = capturedOutput(
          [&] {
            return runInside(directory, [&] {
              return d88::info::runInfo(infoArgc, textArgv.data(), false);
            });
          },
          textStatus);
      if (textStatus != infoStatus) fail("d88 info ends otherwise as text than as JSON");
      checkTextAgreesWithJson(text, report);
    }
  }
  std::setlocale(LC_CTYPE, "C");
  // d88 info judges names by the host's rules, not by what stands in this folder, nor by a file
  // size limit; its warnings of a damaged image may make it end with status 2 where d88extract
  // ends with 0, never the other way.
  if (infoStatus == 0 && status != 0 && !neighbourNamed && !cut) {
    fail("d88 info ends well where d88extract does not");
  }
  if (status == 2 && infoStatus != 2 && !neighbourNamed && !cut) {
    fail("d88 info ends with another failure than d88extract");
  }
  if (!madeEntries(directory).empty()) fail("d88 info wrote a file");
  if (!neighboursUnchanged(directory, imagePath)) fail("d88 info changed a neighbour");
  if (entriesOf(fuzz::scratchRoot()) != before) fail("d88 info changed something");

  // d88 extract into a fresh folder, its disks in folders or flat; now and then into the folder
  // of the neighbours, replacing what it may.
  const bool besideNeighbours = size % 4 == 3;
  // Now and then the files go to standard output instead, or only disk 0 is chosen.
  const bool toStandardOutput = !besideNeighbours && size % 5 == 1;
  const bool diskZeroOnly = !besideNeighbours && size % 6 == 4;
  // Now and then one entry's written name as a pattern, where it holds no wildcard; and the
  // file size limit also here, into a fresh folder.
  std::string pattern;
  if (!besideNeighbours && size % 9 == 2 && !entries.empty()) {
    pattern = writtenNameOf(entries.front());
    // A wildcard would match others; a leading "-" would be an option.
    if (pattern.find_first_of("*?[\\") != std::string::npos || pattern[0] == '-') pattern.clear();
  }
  const bool limitedHere = sizeLimited && !besideNeighbours && !toStandardOutput;
  char extract[] = "extract";
  char quiet[] = "-q";
  char flat[] = "--flat";
  char overwrite[] = "--overwrite";
  char skipExisting[] = "--skip-existing";
  char standardOutput[] = "-p";
  char diskZero[] = "--disk=0";
  char into[] = "-C";
  char fresh[] = "fresh";
  char here[] = ".";
  char halfTrack[] = "--file-system=halftrack";
  char asPattern[] = "-e";
  std::vector<char*> extractArgv = {extract, quiet, halfTrack};
  if (toStandardOutput) {
    extractArgv.push_back(standardOutput);
  } else {
    extractArgv.insert(extractArgv.end(), {into, besideNeighbours ? here : fresh});
  }
  if (size % 2 == 0) extractArgv.push_back(flat);
  if (besideNeighbours) extractArgv.push_back(size % 8 == 7 ? skipExisting : overwrite);
  if (diskZeroOnly) extractArgv.push_back(diskZero);
  extractArgv.push_back(imagePath.data());
  // A pattern that names a neighbour's file is still a pattern.
  if (!pattern.empty()) extractArgv.insert(extractArgv.end(), {asPattern, pattern.data()});
  const int extractArgc = static_cast<int>(extractArgv.size());
  extractArgv.push_back(nullptr);
  int extractStatus = 0;
  limitFileSize(limitedHere);
  const std::string output = capturedOutput(
      [&] {
        return runInside(directory, [&] {
          return d88::extract::runExtract(extractArgc, extractArgv.data(), false);
        });
      },
      extractStatus);
  limitFileSize(false);
  if (!imageUnchanged(imagePath, data, size)) fail("d88 extract changed the image");
  if (!neighboursUnchanged(directory, imagePath)) fail("d88 extract changed a neighbour");
  if (!isAnImage(imagePath, static_cast<int64_t>(size), entries)) {
    if (extractStatus != 1 || !output.empty() || !madeEntries(directory).empty()) {
      fail("d88 extract took a file that is no image for one");
    }
    if (entriesOf(fuzz::scratchRoot()) != before) fail("d88 extract changed something");
    return 0;
  }
  if (extractStatus != 0 && extractStatus != 2) fail("d88 extract did not run to the end");
  // What the plain reading says it writes. Disk 0 alone, chosen where the image holds none, is
  // a disk that matches nothing.
  bool readWhole =
      !diskZeroOnly ||
      support::ReferenceReader(std::vector<uint8_t>(data, data + size)).diskCount() > 0;
  const std::vector<const support::ReferenceEntry*> written =
      referenceExtraction(entries, diskZeroOnly, pattern.empty() ? nullptr : &pattern, readWhole);
  bool allWhole = true;
  const std::multiset<off_t> expected = expectedExtraction(imagePath, allWhole);
  // The survey's view holds where every disk and entry is chosen and no limit applies.
  const bool everything = !diskZeroOnly && pattern.empty() && !limitedHere;
  if (everything && allWhole != readWhole) fail("the survey and the plain reading disagree");
  if (besideNeighbours) {
    takeExtraction(directory, true, true);
  } else if (toStandardOutput) {
    std::string read;
    for (const support::ReferenceEntry* entry : written) read += textOf(entry->contents);
    if (output != read) fail("d88 extract -p wrote other bytes than the plain reading takes");
    if (entriesOf(directory).count("fresh") != 0) fail("d88 extract -p made a folder");
    if (extractStatus != (readWhole ? 0 : 2)) fail("d88 extract's status disagrees");
  } else {
    const std::string folder = directory + "/fresh";
    std::multiset<std::string> contents;
    std::vector<std::string> names;
    std::map<std::string, off_t> paths;
    const std::multiset<off_t> sizes =
        takeExtraction(folder, true, false, &contents, &names, &paths);
    if (everything && sizes != expected) {
      fail("d88 extract wrote other files than the survey says");
    }
    if (everything && paths != pathsOfReport(directory, imagePath, size % 2 == 0)) {
      fail("d88 extract wrote other paths than d88 info gives");
    }
    // Under the file size limit a file larger than it is not written at all.
    std::multiset<std::string> read;
    for (const support::ReferenceEntry* entry : written) {
      if (limitedHere && static_cast<off_t>(entry->contents.size()) > kSmallFileSizeLimit) {
        readWhole = false;
        continue;
      }
      read.insert(textOf(entry->contents));
    }
    if (contents != read) fail("d88 extract wrote other bytes than the plain reading takes");
    for (const std::string& name : names) {
      if (!writtenNameOfSome(name, written)) fail("d88 extract wrote a name no entry is written as");
      if (!followsTheNamingRules(name)) fail("d88 extract wrote a name that breaks its rules");
    }
    if (::rmdir(folder.c_str()) != 0) fail("d88 extract left something in its folder");
    if (extractStatus != (readWhole ? 0 : 2)) fail("d88 extract's status disagrees");
  }
  if (!madeEntries(directory).empty()) fail("d88 extract made something beside its folder");
  if (entriesOf(fuzz::scratchRoot()) != before) fail("d88 extract changed something");
  if (!besideNeighbours && !limitedHere) checkTreeExtraction(directory, imagePath);
  return 0;
}
