/*
 * Surveys one disk's tree while it is being walked: the walk calls the visitor for each entry,
 * which reads a file to learn its state, adds to the totals and hands the report one record that
 * is reused. Nothing is gathered for later, so the report must take what it needs from the record
 * during the call. The totals close the disk once the walk is over. The path functions stand apart
 * and build an entry's path from the folders above it.
 */
#include "tree_survey.h"

#include <cstdio>
#include <cstring>

#include "control_bytes.h"
#include "disk_survey.h"
#include "info_report.h"

namespace d88::info {

namespace {

class Survey final : public TreeEntryVisitor {
 public:
  Survey(image::D88Image& reader, const DiskSurvey& disk, file_systems::DiskBuffers buffers,
         const char* diskLabel, InfoReport& report)
      : reader_(reader), disk_(disk), buffers_(buffers), report_(report) {
    survey_.diskLabel = diskLabel;
  }

  void begin(const file_systems::ListedDisk& listed) override { report_.treeBegin(disk_, listed); }

  void entry(const TreeEntry& placed) override {
    // Callbacks share this record, so what an earlier entry or folder problem left in it is reset
    // first.
    survey_.placed = &placed;
    survey_.folderProblem = false;
    survey_.run = fat12::FileRun();
    survey_.status = FileStatus::Ok;
    const file_systems::DiskEntry& entry = *placed.entry;
    if (entry.isFolder) {
      ++totals_.folders;
    } else {
      // d88 info learns only how the file reads.
      file_systems::DiscardBytes discard;
      const file_systems::EntryRun read =
          file_systems::readEntry(reader_, disk_.fileSystem, buffers_, entry, discard);
      survey_.run = read.chain;
      if (read.reading != file_systems::Reading::Whole) {
        survey_.status = read.reading == file_systems::Reading::Unreadable ? FileStatus::Unreadable
                                                                           : FileStatus::Short;
        totals_.anyFileNotWhole = true;
      }
      // Warnings are counted apart from the status: a chain longer than its size that also shares
      // a cluster adds two, even where the file reads whole.
      if (survey_.run.longerThanSize) ++totals_.warnings;
      if (entry.sharesACluster) ++totals_.warnings;
      ++totals_.files;
      totals_.bytes += entry.size;
      totals_.readable += survey_.run.delivered;
      ++totals_.counts[static_cast<int32_t>(survey_.status)];
    }
    report_.treeEntry(survey_);
  }

  // A folder problem goes to the report through treeEntry too, told apart by folderProblem. It
  // marks the disk as not whole but adds to no file, folder or status count.
  void problem(const TreeEntry* folder, fat12::FolderProblem problem) override {
    survey_.placed = folder;
    survey_.folderProblem = true;
    survey_.problem = problem;
    survey_.status = FileStatus::Ok;
    survey_.run = fat12::FileRun();
    ++totals_.warnings;
    totals_.anyFileNotWhole = true;
    report_.treeEntry(survey_);
  }

  const TreeTotals& totals() const { return totals_; }

 private:
  image::D88Image& reader_;
  const DiskSurvey& disk_;
  file_systems::DiskBuffers buffers_;
  InfoReport& report_;
  TreeEntrySurvey survey_;
  TreeTotals totals_;
};

// Recurses to the outermost folder first, so names come out from the root down: file C in folder B
// inside A gives A/B/C. Returns the end of the text, which the caller terminates.
int32_t appendShown(const TreeEntry& placed, NameStyle style, char* path, int32_t at) {
  if (placed.above != nullptr) at = appendShown(*placed.above, style, path, at);
  const file_systems::DiskEntry& entry = *placed.entry;
  if (entry.longName()[0] == '\0') {
    const ShownName shown = showName(entry.name(), style);
    const auto length = static_cast<int32_t>(std::strlen(shown.text));
    std::memcpy(path + at, shown.text, static_cast<size_t>(length));
    at += length;
  } else if (style != NameStyle::Json) {
    at = appendShownText(entry.longName(), path, at, kShownTreePathCapacity);
  } else {
    const auto length = static_cast<int32_t>(std::strlen(entry.longName()));
    std::memcpy(path + at, entry.longName(), static_cast<size_t>(length));
    at += length;
  }
  if (entry.isFolder) path[at++] = '/';
  return at;
}

}  // namespace

// The path lies in one static buffer that the next call overwrites, including a call through
// shownFolderPath, so use or copy it before asking for another.
const char* shownTreePath(const TreeEntry& entry, NameStyle style) {
  static char path[kShownTreePathCapacity];
  path[appendShown(entry, style, path, 0)] = '\0';
  return path;
}

const char* shownFolderPath(const TreeEntry* folder, NameStyle style) {
  return folder == nullptr ? "/" : shownTreePath(*folder, style);
}

TreeTotals surveyTree(image::D88Image& reader, const DiskSurvey& disk, walk::WalkBuffers& walk,
                      TreeSurveyBuffers& buffers, int32_t diskFolder, const char* diskLabel,
                      bool rawNames, InfoReport& report) {
  const file_systems::DiskBuffers diskBuffers{walk, buffers.tree, buffers.entries};
  Survey survey(reader, disk, diskBuffers, diskLabel, report);
  // A volume whose FAT cannot be read shows no entries.
  const bool walked = walkTreeEntries(reader, disk.fileSystem, diskBuffers, buffers.names,
                                      diskFolder, rawNames, survey)
                          .read;
  // Opens the disk with an empty listing, so that treeEnd below still has a treeBegin before it.
  if (!walked) report.treeBegin(disk, file_systems::ListedDisk());
  const TreeTotals& totals = survey.totals();
  report.treeEnd(disk, totals);
  return totals;
}

}  // namespace d88::info
