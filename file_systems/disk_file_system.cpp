/*
 * Matches option names exactly, case included, and tries FAT12 before falling back to half-track
 * clusters.
 */
#include "disk_file_system.h"

#include <cstring>

namespace file_systems {

const FileSystemName* fileSystemNamed(const char* option) {
  for (const FileSystemName& name : kFileSystemNames) {
    if (std::strcmp(name.option, option) == 0) return &name;
  }
  return nullptr;
}

DiskFileSystem recogniseDisk(image::D88Image& reader, const FileSystemChoice& choice) {
  DiskFileSystem disk;
  // Returns before the disk is examined, so even one holding a FAT12 volume is read as half-track.
  if (choice.forced && choice.fileSystem == FileSystem::HalfTrack) return disk;
  disk.volumeFound = fat12::recognise(reader, disk.volume);
  if (disk.volumeFound || choice.forced) disk.fileSystem = FileSystem::Fat12;
  return disk;
}

}  // namespace file_systems
