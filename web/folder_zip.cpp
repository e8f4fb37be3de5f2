#include "folder_zip.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "tree_entries.h"

namespace web {

namespace {

// The longest path of a file d88 extract writes, with the top folder before it.
constexpr int32_t kPathCapacity = d88::kTreePathCapacity + 512;
// The largest file d88 extract writes of a disk, which a 2HD disk of FAT12 bounds.
constexpr int32_t kLargestFile = 1 << 24;

// The paths of the file or folder being added, on the host and in the zip, in static storage.
char hostPaths[kPathCapacity];
char zipPaths[kPathCapacity];
unsigned char fileBytes[kLargestFile];

struct ZipRun {
  ZipWriter& zip;
  ZipProgress progress;
  int32_t files = 0;
  char* hostPath = hostPaths;
  char* zipPath = zipPaths;
};

// Reads the file at path whole into fileBytes; its size, or -1.
int32_t readWhole(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  const size_t read = std::fread(fileBytes, 1, sizeof fileBytes, file);
  const bool whole = std::feof(file) != 0 && std::ferror(file) == 0;
  std::fclose(file);
  return whole ? static_cast<int32_t>(read) : -1;
}

// Adds what the folder at run.hostPath holds; hostLength and zipLength are where their paths end.
bool addFolder(ZipRun& run, size_t hostLength, size_t zipLength) {
  DIR* folder = opendir(run.hostPath);
  if (folder == nullptr) return false;
  bool added = true;
  while (const dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const int host =
        std::snprintf(run.hostPath + hostLength, kPathCapacity - hostLength, "/%s", name);
    const int zipped =
        std::snprintf(run.zipPath + zipLength, kPathCapacity - zipLength, "/%s", name);
    struct stat status;
    if (host < 0 || zipped < 0 || static_cast<size_t>(host) >= kPathCapacity - hostLength ||
        static_cast<size_t>(zipped) + 1 >= kPathCapacity - zipLength ||
        stat(run.hostPath, &status) != 0) {
      added = false;
      break;
    }
    if (S_ISDIR(status.st_mode)) {
      std::strcat(run.zipPath, "/");
      added =
          run.zip.addFolder(run.zipPath) && addFolder(run, hostLength + static_cast<size_t>(host),
                                                      zipLength + static_cast<size_t>(zipped));
    } else {
      const int32_t size = readWhole(run.hostPath);
      added = size >= 0 && run.zip.add(run.zipPath, fileBytes, size);
      if (added) run.progress(++run.files);
    }
    if (!added) break;
  }
  closedir(folder);
  return added;
}

}  // namespace

const unsigned char* readWrittenFile(const char* path, int32_t& size) {
  size = readWhole(path);
  return size >= 0 ? fileBytes : nullptr;
}

int32_t zipFolder(const char* folder, const char* top, const char* problems, ZipWriter& zip,
                  ZipProgress progress) {
  ZipRun run{zip, progress};
  const int host = std::snprintf(run.hostPath, kPathCapacity, "%s", folder);
  const int zipped = std::snprintf(run.zipPath, kPathCapacity, "%s/", top);
  if (host < 0 || host >= kPathCapacity || zipped < 0 || zipped >= kPathCapacity) return -1;
  if (!zip.addFolder(run.zipPath)) return -1;
  run.zipPath[zipped - 1] = '\0';
  if (!addFolder(run, static_cast<size_t>(host), static_cast<size_t>(zipped - 1))) return -1;
  if (*problems != '\0') {
    std::snprintf(run.zipPath, kPathCapacity, "%s/%s", top, kProblemsName);
    const auto length = static_cast<int32_t>(std::strlen(problems));
    if (!zip.add(run.zipPath, reinterpret_cast<const unsigned char*>(problems), length)) {
      return -1;
    }
  }
  return run.files;
}

}  // namespace web
