// What d88 info learns of a disk of a file system with folders (FAT12): every entry as the
// verbs meet it, each file read along its chain as d88 extract reads it, handed to the report
// one by one, and the disk's totals.
#pragma once

#include <cstdint>

#include "d88_image.h"
#include "disk_entries.h"
#include "disk_file_system.h"
#include "fat12_file.h"
#include "fat12_tree.h"
#include "file_status.h"
#include "name_text.h"
#include "tree_entries.h"
#include "tree_names.h"

namespace d88::info {

class InfoReport;
struct DiskSurvey;

struct TreeEntrySurvey {
  const TreeEntry* placed = nullptr;  // none for a problem of the root folder
  const char* diskLabel = "";  // "diskNN/" where the disks have folders of their own
  FileStatus status = FileStatus::Ok;
  fat12::FileRun run;  // of a file
  // A folder not followed or not read to its end.
  bool folderProblem = false;
  fat12::FolderProblem problem = fat12::FolderProblem::CutShort;
};

struct TreeTotals {
  int32_t files = 0;
  int32_t folders = 0;
  int64_t bytes = 0;     // the sizes of the files
  int64_t readable = 0;  // the bytes d88 extract would write
  int32_t counts[kFileStatusCount] = {};
  int32_t warnings = 0;  // chains longer than their size, clusters shared, folders not read
  bool anyFileNotWhole = false;
};

// The storage a survey of such disks works with, in the run's static storage.
struct TreeSurveyBuffers {
  fat12::TreeBuffers tree;
  file_systems::ListedEntries entries;
  TreeNames names;
};

// The path of an entry on its disk as a report shows it, its folders' names before its own, a
// folder's ending in "/": long names as they are (control bytes as \xNN, but in JSON), 8.3 names
// as showName shows them in style.
constexpr int32_t kShownTreePathCapacity = (fat12::kMostDepth + 1) * 4 * fat12::kLongNameCapacity;
const char* shownTreePath(const TreeEntry& entry, NameStyle style);
// The same of a folder, "/" for the root folder (none).
const char* shownFolderPath(const TreeEntry* folder, NameStyle style);

// Surveys the volume of the current disk for report, its entries' names taken in the folder
// diskFolder (flat: the run's, else the disk's own).
TreeTotals surveyTree(image::D88Image& reader, const DiskSurvey& disk, walk::WalkBuffers& walk,
                      TreeSurveyBuffers& buffers, int32_t diskFolder, const char* diskLabel,
                      bool rawNames, InfoReport& report);

}  // namespace d88::info
