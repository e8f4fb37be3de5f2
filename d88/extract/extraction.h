// The extraction of one image by d88 extract: the run's storage and the run over the disks, into
// a folder per disk, as a dry run (-l) or to standard output (-p). A disk of d88extract's file
// system is walked as d88extract walks it (extract_command.cpp), a FAT12 disk along its folders
// (tree_extraction.cpp); the names their files take in their folders are the folder policy's
// (folder_policy.h), and the lines the run says are its listing's (extraction_listing.cpp).
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>

#include "d88_image.h"
#include "disk_entries.h"
#include "disk_file_system.h"
#include "disks_found.h"
#include "extract_options.h"
#include "fat12_tree.h"
#include "file_status.h"
#include "file_system_walk.h"
#include "files_of_this_run.h"
#include "folder_policy.h"
#include "guarded_files.h"
#include "image_folder.h"
#include "image_runs.h"
#include "new_folder_paths.h"
#include "output_folder.h"
#include "taken_names.h"
#include "tree_entries.h"
#include "tree_names.h"
#include "walk_buffers.h"
#include "written_name.h"

namespace d88::extract {

constexpr int32_t kPatternTextCapacity = 65536;  // all patterns as UTF-8
// The fixed storage one run of the verb works with beside its reader: the walk's buffers, the
// files it has made or kept, the files it never writes, and the patterns as UTF-8, the encoding
// of the written names they are matched against. In static storage, where its zeros cost
// nothing: apart from the reader, whose construction is a run's own work.
struct ExtractRun {
  walk::WalkBuffers buffers;
  fat12::TreeBuffers tree;          // of a FAT12 disk
  file_systems::ListedEntries entries;  // the entries the face lists
  TreeNames treeNames;              // the names a FAT12 disk's entries take in their folders
  FilesOfThisRun filesOfThisRun;
  TakenNames namesOfThisRun;        // those the run gives, or a dry run would give
  NewFolderPaths pathsInNewFolder;  // those every entry gets in a new folder, which patterns match
  host::GuardedFiles guarded;
  ImageFolders folders;  // each image's, where a run takes several
  char patternText[kPatternTextCapacity] = {};
  const char* patterns[kMostPatterns] = {};
};

class Extraction {
 public:
  Extraction(image::D88Image& image, ExtractRun& run, const ExtractOptions& options)
      : run_(run),
        image_(image),
        options_(options),
        policy_(run.filesOfThisRun, run.guarded, options) {}

  // Makes and opens the folder (in a dry run, opens it where it is there); false after saying
  // why it cannot be.
  bool openTop();
  // Extracts a disk if it is selected; false when the disks after it are all this disk again,
  // or when the reader of a dry run's listing has gone.
  bool extractDisk(int32_t index);
  // Reports patterns and disks that matched nothing, and the summary; returns the status.
  int finish(bool outputClosedAtStart);

  // A FAT12 disk (tree_extraction.cpp): its volume's entries, a folder before what it holds.
  void extractTree(int32_t disk, const file_systems::DiskFileSystem& fileSystem);
  void extractTreeEntry(int32_t disk, const file_systems::DiskFileSystem& fileSystem,
                        const TreeEntry& placed);
  void treeProblem(int32_t disk, const TreeEntry* folder, fat12::FolderProblem problem);

 private:
  void extractEntry(int32_t disk, const walk::WalkedEntry& entry);
  bool selected(int32_t disk, const WrittenName& name, const NewFolderPath& inNewFolder);
  // The folder of a disk's files, opened when its first file is written; none after a failure,
  // whose reason it stores. In a dry run, a folder that the run would make is closed.
  const host::Folder* folderOf(int32_t disk, const char*& reason);
  // The folder number of a disk among the run's taken names.
  int32_t folderNumber(int32_t disk) const { return perDiskFolders_ ? disk : 0; }
  // The suffix an entry's name starts at in its folder: that of its path in a whole extraction
  // into the folder, so that an entry a pattern selects goes where it goes without patterns,
  // or the next one no earlier entry of this run took.
  int32_t firstSuffix(int32_t disk, const WrittenName& wanted, const NewFolderPath& inNewFolder);
  // What the run would do with an entry's file, found without making or writing anything.
  Outcome planFile(int32_t disk, const WrittenName& wanted, int32_t from);
  // What the run writes of an entry's file, count bytes, under the first name from suffix from
  // on that the folder policy gives it.
  Outcome writeFile(const host::Folder& folder, int32_t disk, const WrittenName& wanted,
                    int32_t from, const unsigned char* bytes, int32_t count);
  // An entry whose disk's folder could not be made or opened, for reason.
  Outcome notWritten(int32_t disk, const WrittenName& wanted, int32_t from, const char* reason);
  void writeToStandardOutput(const WrittenName& name, const walk::FileRun& run, int32_t disk);
  // Counts an entry in the run's totals: its status as its line says it (short where a file
  // written was cut short), and whether it is a problem, whose line goes to standard error.
  FileStatus tally(const Outcome& outcome, bool cutShort, int64_t bytesWritten, bool& aProblem);
  // The words of an entry's line after its path, for the status tally gives.
  static const char* lineWords(FileStatus status, const Outcome& outcome, int64_t bytesRead,
                               int64_t size, char (&text)[kStatusTextCapacity]);
  // ", renamed, WANTED taken" after the line of a file written under a suffixed name.
  static void putRenamed(std::FILE* out, FileStatus status, const Outcome& outcome,
                         const char* wanted);
  // The line of an entry whose wanted name is wanted.
  void report(int32_t disk, const WrittenName& wanted, const Outcome& outcome,
              const walk::WalkedEntry& entry, const walk::FileRun& run);
  // A line of the listing about disks disk to lastDisk.
  void diskLine(int32_t disk, int32_t lastDisk, const char* text);
  // Starts a line on standard error about the image: "d88: IMAGE: ".
  std::FILE* startProblem() const;
  // The listing, on standard output: none with -q, nor with -p, whose output is the contents.
  bool listing() const { return !options_.quiet && !options_.toStandardOutput; }
  // Notes what became of a line of the listing: whether its reader has gone, which ends a dry
  // run, or why it could not be written.
  void noteLineListed();
  void folderLabel(int32_t disk, char (&label)[kDiskFolderLabelCapacity]) const {
    diskFolderLabel(disk, perDiskFolders_, label);
  }

  // The host folder of a folder of the tree, opened (made, but in a dry run) when first needed;
  // none after a failure, whose reason it stores.
  const host::Folder* treeFolder(int32_t disk, const TreeEntry* folder, const char*& reason);
  bool selectedInTree(int32_t disk, const TreeEntry& placed);
  // What the run writes of a file of the tree, or would write.
  Outcome writeTreeFile(const host::Folder& folder, const TreeEntry& placed,
                        const file_systems::DiskFileSystem& fileSystem, fat12::FileRun& run);
  Outcome planTreeFile(const host::Folder& folder, const TreeEntry& placed);
  // Reads an entry's bytes into sink, its chain's reading into run; true where nothing of it
  // can be read.
  bool readTreeFile(const file_systems::DiskFileSystem& fileSystem,
                    const file_systems::DiskEntry& entry, file_systems::ByteSink& sink,
                    fat12::FileRun& run);
  void reportTree(int32_t disk, const TreeEntry& placed, const Outcome& outcome,
                  const fat12::FileRun& run, const char* name);
  void closeTreeFolders();
  file_systems::DiskBuffers diskBuffers() {
    return {run_.buffers, run_.tree, run_.entries};
  }

  ExtractRun& run_;
  image::D88Image& image_;
  const ExtractOptions& options_;
  FolderPolicy policy_;
  const char* topPath_ = nullptr;  // -C as given, or defaultPath_
  char defaultPath_[kFolderPathCapacity] = {};
  host::Folder top_;
  host::Folder disk_;
  int32_t diskOfFolder_ = -1;
  int diskFolderError_ = 0;
  bool perDiskFolders_ = false;
  DisksFound disksFound_;
  std::bitset<kMostPatterns> matched_;
  int32_t files_ = 0;
  int64_t bytes_ = 0;
  int32_t notWhole_ = 0;
  int32_t skipped_ = 0;
  int32_t keptUnasked_ = 0;  // existing files kept without -o or -n
  bool outputFailed_ = false;  // the contents could not all be written (-p)
  bool outputUsed_ = false;    // something was written to standard output
  bool readerGone_ = false;    // the reader of the listing or of the contents has gone
  int listingError_ = 0;       // why the listing could not be written
  // Of a FAT12 disk: the host folder of each level of its tree, 1 to kMostDepth, which folder of
  // the tree it is (-1: none), and why it could not be opened.
  host::Folder treeFolders_[fat12::kMostDepth + 1];
  int32_t treeFolderOf_[fat12::kMostDepth + 1] = {};
  int treeFolderError_[fat12::kMostDepth + 1] = {};
};

}  // namespace d88::extract
