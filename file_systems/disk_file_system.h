// The file systems the verbs read, and which one a disk holds: FAT12 where its boot sector and
// FAT say so, else the file system of d88extract, whose directory stands at a fixed place; or
// the one the user names.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "fat12_volume.h"

namespace file_systems {

enum class FileSystem {
  HalfTrack,  // d88extract's: 64 entries on track 2, files in clusters of half a track
  Fat12,      // MS-DOS FAT12
};

struct FileSystemName {
  FileSystem fileSystem;
  const char* option;  // as --file-system names it, and JSON
  const char* shown;   // as a report names it
};

constexpr FileSystemName kFileSystemNames[] = {
    {FileSystem::HalfTrack, "halftrack", "half-track clusters"},
    {FileSystem::Fat12, "fat12", "MS-DOS FAT12"},
};

constexpr const FileSystemName& nameOf(FileSystem fileSystem) {
  return kFileSystemNames[static_cast<int32_t>(fileSystem)];
}

static_assert(nameOf(FileSystem::HalfTrack).fileSystem == FileSystem::HalfTrack &&
                  nameOf(FileSystem::Fat12).fileSystem == FileSystem::Fat12,
              "the table holds every file system at the place of its value");

// The file system an option names; none for a name of none.
const FileSystemName* fileSystemNamed(const char* option);

// Which file system to read a disk as: the one it shows, or one the user forces.
struct FileSystemChoice {
  bool forced = false;
  FileSystem fileSystem = FileSystem::HalfTrack;
};

// What a disk holds, as read: the file system, and for FAT12 its volume, where one is found
// (a disk forced to FAT12 may hold none).
struct DiskFileSystem {
  FileSystem fileSystem = FileSystem::HalfTrack;
  bool volumeFound = false;
  fat12::Volume volume;
};

// The file system of the current disk, by choice.
DiskFileSystem recogniseDisk(image::D88Image& reader, const FileSystemChoice& choice);

}  // namespace file_systems
