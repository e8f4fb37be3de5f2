// The entries of a disk and their bytes, whatever its file system: listed in the order of its
// walk, a folder before what it holds, each with its name as the disk stores it, size, time and
// attributes where the file system has them; and an entry's bytes read in runs, with how they
// read (whole, short with where and why, unreadable). Over buffers the caller owns.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_file_system.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "file_system_walk.h"
#include "walk_buffers.h"

namespace file_systems {

using EntryTime = fat12::FileTime;
using FolderProblem = fat12::FolderProblem;

struct DiskEntry {
  const DiskEntry* folder = nullptr;              // the folder it is in; none in the root
  int32_t depth = 0;                              // how many folders it is in
  FileSystem fileSystem = FileSystem::HalfTrack;  // whose entry it is
  bool isFolder = false;
  bool sizeKnown = false;  // d88extract's file system keeps the size in the file's first sector
  int64_t size = 0;
  bool timeKnown = false;  // a date that is no date is none
  EntryTime time;
  uint8_t attributes = 0;       // FAT12's
  bool sharesACluster = false;  // another file's chain passes a cluster of its own
  // The entry as its own file system knows it: one of these.
  fat12::DirectoryEntry fat12;
  walk::WalkedEntry halfTrack;

  // Its name as the disk stores it, in code page 932: NAME.EXT, or d88extract's host name.
  const char* name() const {
    return fileSystem == FileSystem::Fat12 ? fat12.shortName : halfTrack.hostName;
  }
  // Its long name in UTF-8, where the file system keeps one; else empty.
  const char* longName() const { return fileSystem == FileSystem::Fat12 ? fat12.longName : ""; }
};

// How the entries of a disk were found.
struct ListedDisk {
  bool read = false;  // its directory (or FAT12's FAT) was read: entries may follow
  walk::DirectoryState directory = walk::DirectoryState::Unreadable;  // d88extract's file system
  char label[fat12::kShortNameCapacity] = {};                         // FAT12's volume label
};

class EntryVisitor {
 public:
  virtual ~EntryVisitor() = default;
  // Once the disk is known to list, before its first entry.
  virtual void begin(const ListedDisk& disk) = 0;
  virtual void entry(const DiskEntry& entry) = 0;
  // A folder not followed, or not read to its end; none for the root folder.
  virtual void problem(const DiskEntry* folder, FolderProblem problem) = 0;
};

// The entries a listing hands on, one at each depth of folders, which the entries below name as
// their folder while they are met.
struct ListedEntries {
  DiskEntry atDepth[fat12::kMostDepth + 1];
};

// The storage of a listing and its reads, which the caller owns.
struct DiskBuffers {
  walk::WalkBuffers& walk;
  fat12::TreeBuffers& tree;
  ListedEntries& entries;
};

enum class Reading {
  Whole,
  Short,       // the bytes up to where it stops
  Unreadable,  // nothing of it
};

struct EntryRun {
  Reading reading = Reading::Whole;
  int64_t delivered = 0;  // bytes handed on
  fat12::FileRun chain;   // of a FAT12 file: where and why it stops
  walk::FileRun run;      // of a file of d88extract's file system
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void take(const unsigned char* bytes, int32_t count) = 0;
};

// Takes the bytes and keeps none: for a read that only learns how an entry reads.
class DiscardBytes final : public ByteSink {
 public:
  void take(const unsigned char*, int32_t) override {}
};

// Lists the entries of the current disk, as the file system it holds keeps them.
ListedDisk listEntries(image::D88Image& reader, const DiskFileSystem& fileSystem,
                       DiskBuffers buffers, EntryVisitor& visitor);

// Reads the bytes of a file entry while it is listed, handing them on in order.
EntryRun readEntry(image::D88Image& reader, const DiskFileSystem& fileSystem, DiskBuffers buffers,
                   const DiskEntry& entry, ByteSink& sink);

}  // namespace file_systems
